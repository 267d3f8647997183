// Another X program that speaks the drag-and-drop protocol itself, with plain
// Xlib and nothing of this system: a text target that reports what was dropped
// on it, and a text source that drops a text at a point. Each reports lines
// on a file descriptor.
#pragma once

#include <string>

namespace dndtest {

// A window at (x, y, w, h) that accepts text as a copy; reports "ready",
// then "text <the text>" per drop and "leave" per leave.
[[noreturn]] void RunForeignTarget(int report, int x, int y, int w, int h);
// Drops `text` at the screen point on whatever window takes drops there,
// proposing a copy and allowing a move;
// reports "status <accepted> <action>" and "finished <accepted> <action>".
[[noreturn]] void RunForeignSource(int report, int x, int y, const std::string& text);

}  // namespace dndtest
