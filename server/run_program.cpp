/*
 * Runs the server as a Qt application. Dialogs are registered first, and the program block lives
 * in an inner scope around the event loop. The function returns the loop's exit code.
 */
#include "server/run_program.h"

#include "platform/qt/close_on_signals.h"
#include "platform/qt/guarded_application.h"
#include "platform/qt/qt_dialogs.h"
#include "server/main_window.h"
#include "server/program_block.h"

namespace sonhall {

int RunProgram(int argc, char** argv, const std::function<void(ProgramBlock&)>& prepare) {
    platform::GuardedApplication app(argc, argv);
    app.setApplicationName("Sonhall 2");
    platform::QtDialogs dialogs;
    platform::setDialogs(&dialogs);
    int result = 0;
    {
        ProgramBlock program(StandardEnvironment());
        if (prepare)
            prepare(program);
        const platform::CloseOnSignals closeOnSignals(program.forms().aMain);
        program.Show();
        result = app.exec();
    }
    // The program block is already destroyed here, so its teardown could still use the registered
    // dialogs.
    platform::setDialogs(nullptr);
    return result;
}

}  // namespace sonhall
