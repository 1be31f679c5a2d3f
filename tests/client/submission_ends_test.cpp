// How a queue row's trip to the server ends, whatever ends it: the saved queue and the next run
// of the program agree with what the server got. The whole client program runs from a program
// folder with real MP3s, connects at its start-up to a scripted server on a real socket, and
// the test ticks its timer itself.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <csignal>
#include <filesystem>

#include "client/main_window.h"
#include "client/windows/server_messages_window.h"
#include "platform/qt/close_on_signals.h"
#include "platform/qt/tick_timer.h"
#include "platform/widgets/status_panels.h"
#include "tests/client/client_test_support.h"
#include "tests/support/mp3_fixtures.h"
#include "tests/support/socket_peers.h"
#include "tests/support/waits.h"

namespace client_testing {
namespace {

using testing_support::WaitUntil;

// What ends the trip of the first song the run sends.
enum class End {
    Answered,
    RescanThenSentAgain,
    RescanThenClose,
    PassedOver,
    UserDisconnects,
    ServerCloses,
    WindowClose,
    TrayExit,
    Signal,
};

class SubmissionEndsTest : public ClientTest {
  protected:
    // Two tagged songs, both queued by the saved queue file, and a configuration that connects
    // at start-up and plays the queue in order.
    void Install(bool removeSongAfterPlay) {
        dir.mkdir("music");
        for (const char* name : {"alpha.mp3", "beta.mp3"})
            dir.write(std::string("music/") + name,
                      testing_support::Mp3Bytes(testing_support::TagBlock(name, "Band")));
        dir.write("songque.kvc", "ALPHA.MP3\r\nBETA.MP3\r\n");
        WriteConfig("[SONPAD]\nPLAY HERE=NO\nCLIENT NAME=KITCHEN\nSERVER IP=127.0.0.1\nPORT=" +
                    std::to_string(server->port()) +
                    "\nDIRECTORIES=1\nAUTOLOAD SONG QUE=YES\nPLAY IN SEQUENCE=YES\nREMOVE SONG=" +
                    (removeSongAfterPlay ? "YES" : "NO") + "\nMP3 PATH1=" + Entry("music") + "\n");
    }

    // A run of the program: its start-up reloads the queue and connects.
    void Start() {
        program.reset();
        ended = false;
        Create();
        program->Show();
        ASSERT_TRUE(WaitUntil([&] { return !main().FirstShow; }));
        if (!main().SpeedButton2->isChecked()) {
            // A run that ended disconnected saved Local Player Mode: the user connects.
            main().SpeedButton2->setChecked(true);
            main().SpeedButton2Click();
        }
        ASSERT_TRUE(main().IdTCPClient1.connected());
        peer = server->accept();
        ASSERT_EQ(peer.receiveLine(), ">>>KITCHEN\r\n");
        // Every "#" line the client handled shows there, so a test knows it was read.
        main().ShowServerMessages1Click();
    }

    // The server's line, taken by the ticks that follow; an idle tick meanwhile only polls.
    void Reply(std::string_view line) {
        const QListWidget& handled = *program->forms().aServer->ListBox1;
        const int before = handled.count();
        ASSERT_TRUE(peer.send(std::string(line) + "\r\n"));
        ASSERT_TRUE(WaitUntil([&] {
            main().Timer1->OnTimer();
            return handled.count() > before;
        })) << line;
    }

    // The next line the client sent that is not a poll, without its CR LF.
    std::string Sent() {
        for (;;) {
            std::string line = peer.receiveLine();
            if (!line.ends_with("\r\n"))
                return line;  // nothing came
            line.resize(line.size() - 2);
            if (line != "#PLY?" && line != "#INI?")
                return line;
        }
    }

    // Play: the server offers room and the first song goes out.
    void SubmitFirstSong() {
        main().btnPlayClick();
        ASSERT_EQ(Sent(), "#CISKITCHEN");
        Reply("#CISack");
        ASSERT_EQ(Sent(), "#FILalpha.mp3");
        ASSERT_EQ(Sent(), "#CISKITCHEN");
    }

    // The server closes the connection; the next ticks find it gone.
    void ServerCloses() {
        peer.close();
        dialogs.expectError();
        ASSERT_TRUE(WaitUntil([&] {
            main().Timer1->OnTimer();
            return !main().IdTCPClient1.connected();
        }));
        EXPECT_EQ(dialogs.pending(), 0u);
    }

    // A first run: the first song goes out and its trip ends; the program is closed.
    void Run(End end, bool removeSongAfterPlay) {
        program.reset();
        std::filesystem::remove_all(dir / "music");
        Install(removeSongAfterPlay);
        withTray = end == End::TrayExit;
        Start();
        SubmitFirstSong();
        switch (end) {
            case End::Answered:
                Reply("#FILackALPHA.MP3");
                break;
            case End::RescanThenSentAgain:
                Reply("#SCNReading 1/12");
                Reply("#CISack");
                EXPECT_EQ(Sent(), "#FILalpha.mp3") << "the song the rescan answered goes first";
                EXPECT_EQ(Sent(), "#CISKITCHEN");
                Reply("#FILackALPHA.MP3");
                break;
            case End::RescanThenClose:
                Reply("#SCNReading 1/12");
                break;
            case End::PassedOver:
                Reply("#CISnak");  // the question after the song, answered before the song
                break;
            case End::UserDisconnects:
                main().SpeedButton2->setChecked(false);
                main().SpeedButton2Click();
                EXPECT_EQ(Sent(), "#LOGoff");
                break;
            case End::ServerCloses:
                ServerCloses();
                break;
            case End::WindowClose:
                main().close();
                break;
            case End::TrayExit:
                main().Exit1->trigger();
                break;
            case End::Signal: {
                const platform::CloseOnSignals closeOnSignals(&main());
                std::raise(SIGTERM);
                EXPECT_TRUE(WaitUntil([&] { return ended; }));
                break;
            }
        }
        if (!ended)
            main().close();
        ASSERT_TRUE(ended);
    }

    std::string SavedQueue() const {
        return std::filesystem::exists(dir / "songque.kvc")
                   ? testing_support::readFile(dir / "songque.kvc")
                   : "(none)";
    }

    std::unique_ptr<testing_support::RawListener> server =
        testing_support::ListenerInSettingsRange();
    testing_support::RawSocket peer;
};

// A song that went out counts as sent however its trip ends, once: with "Remove Song After
// Play" it leaves the queue then, so the saved queue never holds it and the next run does not
// send it again. A song another client's rescan answered in the server's place was never
// queued: it stays, and goes next. Without the option every song stays queued.
TEST_F(SubmissionEndsTest, TheSavedQueueAndTheNextRunAgreeWithWhatTheServerGot) {
    // What the saved queue holds and the next run sends first with "Remove Song After Play".
    struct Case {
        const char* name;
        End end;
        const char* saved;
        const char* nextRunSends;
    };
    const char* both = "alpha.mp3\r\nbeta.mp3\r\n";
    const char* rest = "beta.mp3\r\n";
    const std::vector<Case> cases{
        {"answered", End::Answered, rest, "#FILbeta.mp3"},
        {"answered by a rescan line and sent again", End::RescanThenSentAgain, rest,
         "#FILbeta.mp3"},
        {"answered by a rescan line, then closed", End::RescanThenClose, both, "#FILalpha.mp3"},
        {"passed over", End::PassedOver, rest, "#FILbeta.mp3"},
        {"user disconnects", End::UserDisconnects, rest, "#FILbeta.mp3"},
        {"server closes", End::ServerCloses, rest, "#FILbeta.mp3"},
        {"window closed", End::WindowClose, rest, "#FILbeta.mp3"},
        {"tray Exit", End::TrayExit, rest, "#FILbeta.mp3"},
        {"signal", End::Signal, rest, "#FILbeta.mp3"},
    };
    for (const bool removeSong : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (removeSong ? "" : ", songs kept"));
            Run(c.end, removeSong);
            EXPECT_EQ(SavedQueue(), removeSong ? c.saved : both);

            Start();
            main().btnPlayClick();
            EXPECT_EQ(Sent(), "#CISKITCHEN");
            Reply("#CISack");
            EXPECT_EQ(Sent(), removeSong ? c.nextRunSends : "#FILalpha.mp3");
        }
}

// A connection that ends however leaves no song of the server on the display; the mode and the
// connect button stay until the user disconnects, who ends in Local Player Mode.
TEST_F(SubmissionEndsTest, TheServersSongLeavesTheDisplayWithTheConnection) {
    for (const bool userDisconnects : {false, true}) {
        SCOPED_TRACE(userDisconnects ? "user disconnects" : "server closes");
        program.reset();
        std::filesystem::remove_all(dir / "music");
        Install(false);
        Start();
        Reply("#PLY0000011000!250000*ALPHA.MP3:4000000$");
        ASSERT_EQ(main().Label7->text(), "alpha.mp3");
        ASSERT_EQ(main().Label8->text(), "Band");
        ASSERT_EQ(main().Label15->text(), "-04:09");
        ASSERT_EQ(main().ProgressBarMaximum(), 250000);
        if (userDisconnects) {
            main().SpeedButton2->setChecked(false);
            main().SpeedButton2Click();
        } else {
            ServerCloses();
        }
        EXPECT_EQ(main().Label7->text(), "");
        EXPECT_EQ(main().Label8->text(), "");
        EXPECT_EQ(main().Label24->text(), "");
        EXPECT_EQ(main().Label15->text(), "00:00");
        EXPECT_EQ(main().ProgressBarMaximum(), 0) << "no frozen position bar";
        EXPECT_EQ(main().LocalMode, userDisconnects);
        EXPECT_EQ(main().SpeedButton2->isChecked(), !userDisconnects);
        EXPECT_EQ(main().StatusBar1->Text(0), userDisconnects ? "" : "hsDisconnected");
    }
}

}  // namespace
}  // namespace client_testing
