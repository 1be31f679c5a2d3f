#pragma once

#include <functional>

namespace sonhall {

class ProgramBlock;

// The whole server program: its application, boxes, forms and event loop, until the main
// window has closed. `prepare` runs once the forms exist, before the main window is shown.
int RunProgram(int argc, char** argv, const std::function<void(ProgramBlock&)>& prepare = nullptr);

}  // namespace sonhall
