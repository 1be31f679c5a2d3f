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

#include "platform/qt/non_input_events.h"
#include "server/main_window.h"
#include "server/program_block.h"
#include "server/run_program.h"

int main(int argc, char** argv) {
    bool held = false;  // this rescan has waited already
    return sonhall::RunProgram(argc, argv, [&held](sonhall::ProgramBlock& program) {
        sonhall::TaMain& main = *program.forms().aMain;
        const std::filesystem::path go = program.environment().programFolder + "rescan.go";
        QObject::connect(
            main.edtCurrSong, &QLineEdit::textChanged, [&main, &held, go](const QString& text) {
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
    });
}
