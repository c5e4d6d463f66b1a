/*
 * Builds the write error's message in the player's language and throws it.
 */
#include "ini/error.h"

#include "i18n/i18n.h"

namespace ini {

void RaiseWriteError(const std::string& path) { throw Error(i18n::Format(i18n::Tr("%s に書き込めません"), {path})); }

}  // namespace ini
