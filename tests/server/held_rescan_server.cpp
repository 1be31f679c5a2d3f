// The server program for tests that must see a client's rescan under way: the same program,
// except that each rescan a client asks for, once it shows its first progress, waits until
// the test puts a file "rescan.go" into the program's folder (taken away again), letting
// events in meanwhile as the scan does. So the other clients are answered with its progress
// however fast the machine scans.
#include <QLineEdit>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/qt/close_on_signals.h"
#include "platform/qt/guarded_application.h"
#include "platform/qt/non_input_events.h"
#include "platform/qt/qt_dialogs.h"
#include "server/main_window.h"
#include "server/program_block.h"

int main(int argc, char** argv) {
    platform::GuardedApplication app(argc, argv);
    app.setApplicationName("Sonhall 2");
    platform::QtDialogs dialogs;
    platform::setDialogs(&dialogs);
    int result = 0;
    {
        sonhall::ProgramBlock program(sonhall::StandardEnvironment());
        sonhall::TaMain& main = *program.forms().aMain;
        const std::filesystem::path go = program.environment().programFolder + "rescan.go";
        bool held = false;  // this rescan has waited already
        QObject::connect(main.edtCurrSong, &QLineEdit::textChanged, [&](const QString& text) {
            if (main.IdTCPServer1Tag != 1 || !text.startsWith("Reading")) {
                held = false;
                return;
            }
            if (std::exchange(held, true))
                return;
            main.PublishQueryAnswers();  // what the scan does right after this text
            std::error_code ec;
            while (!std::filesystem::remove(go, ec)) {
                platform::qt::letNonInputEventsIn();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const platform::CloseOnSignals closeOnSignals(program.forms().aMain);
        program.Show();
        result = app.exec();
    }
    platform::setDialogs(nullptr);
    return result;
}
