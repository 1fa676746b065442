// A queued command as a line of text (its kind and what it carries), so
// that tests compare what the queue holds as plain strings.
#pragma once

#include <string>

class Command;

std::string Describe(const Command* c);
