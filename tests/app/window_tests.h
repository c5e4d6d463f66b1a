#pragma once
// The window tests of the program's shell, one Qt Test class each, run one
// after another by main.cpp in one process and one application.

int RunMainFormTest(int argc, char** argv);
int RunAboutBoxTest(int argc, char** argv);
int RunSceneWindowTest(int argc, char** argv);
int RunRankingWindowTest(int argc, char** argv);
