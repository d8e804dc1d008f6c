#pragma once
// Runs a piece of a test as a user without root's rights: a test run by root (as CI runs)
// cannot otherwise meet a read-only file or folder, since root writes to them anyway.
#include <functional>

// Runs the body in this process when it is not root's, else in a child process under the
// user "nobody". Returns the body's result (0 for success); 100 and above when the child
// could not run it.
int asUnprivilegedUser(const std::function<int()>& body);
