#!/usr/bin/python3
"""Writes the summary of a Windows Installer package that wixl has built.

    msi_summary.py <package.msi> <subject> <author> <template> <package code> <time>

wixl dates a package by the clock and names English as its language; the
build names the product, its maker and Japanese, the package code, and one
time for both the creation and the last save: the time of the commit for a
release, so that one commit gives one package. The time is in seconds since
1970 (UTC).
"""
import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# The summary's times count 100 ns from 1601-01-01 (UTC).
SECONDS_FROM_1601_TO_1970 = 11644473600


def main(path, subject, author, template, package_code, seconds):
    database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    # At most this many properties change.
    summary = Libmsi.SummaryInfo.new(database, 8)
    summary.set_string(Libmsi.Property.SUBJECT, subject)
    summary.set_string(Libmsi.Property.AUTHOR, author)
    summary.set_string(Libmsi.Property.TEMPLATE, template)
    summary.set_string(Libmsi.Property.UUID, package_code)
    filetime = (int(seconds) + SECONDS_FROM_1601_TO_1970) * 10_000_000
    summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    summary.persist()
    database.commit()


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
