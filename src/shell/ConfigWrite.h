#pragma once
// A write to the configuration file that the file may refuse (a read-only folder or file, a
// folder in its place). The refusal is an expected situation, not a program error: the
// first one of a configuration file is logged once and told once as a plain warning; the
// value stays in memory for the rest of the run and the caller carries on.
#include <functional>

// Runs the write; returns false when the file refused it.
bool writeConfiguration(const char* procedureName, const std::function<void()>& write);
