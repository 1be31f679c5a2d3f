// Start-up, activation, deactivation and the close of the main window.
#include "server/main_window.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <regex>

#include "common/text_helpers.h"
#include "platform/qt/tick_timer.h"
#include "platform/widgets/animate_control.h"
#include "platform/widgets/gauge.h"
#include "platform/widgets/spin_edit.h"
#include "platform/widgets/status_panels.h"
#include "server/progress_window.h"
#include "server/server_library.h"
#include "server/setup_window.h"
#include "tests/server/server_test_support.h"

namespace server_testing {
namespace {

using Kind = testing_support::FakeDialogs::Kind;

QColor queueColour(sonhall::TaMain& m) {
    return m.ListBox1->palette().color(QPalette::Base);
}

class MainWindowTest : public ServerTest {
  protected:
    // A configured server with one song, shown through its start-up up to the first tick.
    void StartConfigured() {
        // The port comes from FreePort so that the bind on the third tick can succeed; the tests
        // that connect to the server use it.
        port = FreePort();
        Song("music/one.mp3");
        // DIRECTORIES=1 with MP3 PATH1 points the scan at the one folder that holds the song, and
        // PORT carries the chosen port. Other keys are given as they are.
        WriteConfig("[SONHALL]\nCROSSFADE=98\nDIRECTORIES=1\nPORT=" + std::to_string(port) +
                    "\nCLIENT SONG=3\nMP3 PATH1=" + Entry("music") + "\n");
        Create();
        // FormShow runs the start-up: it loads the settings, scans the library and enables Timer1.
        // The server is not listening yet when it returns.
        main().FormShow();
    }
    // Calls the timer handler directly, so each test steps through the countdown without waiting
    // on real time.
    void Tick() { main().Timer1->OnTimer(); }
    void WaitForConnections(size_t n) {
        // Listed, and their connect handling (the greeting, the box line) done.
        ASSERT_TRUE(WaitUntil([&] {
            // Both counts must match. The connection list is filled before the connect handling
            // adds its ListBox2 line, so checking only one of them would let a test race the
            // handler.
            return main().IdTCPServer1.lockList().connections().size() == n &&
                   static_cast<size_t>(main().ListBox2->count()) == n;
        }));
    }
    // Stays zero until StartConfigured picks a port.
    int port = 0;
};

// Timer1's Tag and the gauge maximum are both 3. That is the number of ticks counted down before
// the server listens, as ListensFromTheThirdTickOn shows.
TEST_F(MainWindowTest, CreationSetsUpTheWindow) {
    Create();
    EXPECT_EQ(main().windowTitle().toStdString(), "(" + sonhall::GetLocalIpAddress() + ")");
    // The title carries the local address, which must be a dotted IPv4 quad.
    EXPECT_TRUE(
        std::regex_match(sonhall::GetLocalIpAddress(), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
    EXPECT_EQ(main().Timer1->Tag, 3);
    EXPECT_EQ(main().SongProgress->MaxValue(), 3);
    EXPECT_FALSE(main().Timer1->Enabled());
    EXPECT_TRUE(main().btnDeactivate->isHidden());
    EXPECT_FALSE(main().btnActivate->isHidden());
    EXPECT_TRUE(main().Label10->isHidden());
    EXPECT_EQ(main().GroupBox2->title(), "|  Song Playing  |");
    EXPECT_EQ(main().HelpFile, dir.path() + "SONHALL2.HLP");
    EXPECT_EQ(main().Animate1->fileName(), dir.path() + "meter.avi");
    EXPECT_EQ(main().Animate1->stopFrame(), 12);
    EXPECT_EQ(main().Animate3->fileName(), dir.path() + "connect.avi");
    EXPECT_EQ(main().Animate3->stopFrame(), 6);
    EXPECT_EQ(queueColour(main()), QColor(192, 220, 192));
    EXPECT_EQ(main().width(), 549);
}

// At the start size, in the panels' real font, the uptime with two-digit days and each queue
// text are shown whole; the messages panel has what is left.
TEST_F(MainWindowTest, TheUptimeAndQueuePanelsShowTheirLongestTextsWhole) {
    StartConfigured();
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    ASSERT_EQ(main().size(), QSize(549, 269));
    const QList<QLabel*> panels = main().StatusBar1->findChildren<QLabel*>();
    // Index 0 is the messages panel, 1 the uptime and 2 the queue status.
    ASSERT_EQ(panels.size(), 3);
    // 48 days 23:59:59 is 4,233,599,000 ms, just under 2^32 (4,294,967,296). One more day would
    // pass 2^32, so 48 is the largest two-digit day count the uptime can reach.
    ticks += ((48 * 24 + 23) * 60 + 59) * 60000u + 59000u;  // the widest before the counter wraps
    struct Case {
        int panel;
        std::string text;
    };
    const Case cases[] = {
        {1, main().UptimeText()},
        {2, "Song que is empty."},
        {2, "1 song in que."},
        {2, "999 songs in que."},
    };
    EXPECT_EQ(cases[0].text, "48 Days 23 Hours 59 Minutes 59 Seconds");
    for (const Case& c : cases) {
        main().StatusBar1->SetText(c.panel, c.text);
        // Lets the layout apply the new text before the label's width is measured.
        QCoreApplication::processEvents();
        QLabel* label = panels[c.panel];
        // A label narrower than its size hint would show its text cut off.
        EXPECT_GE(label->width(), label->sizeHint().width()) << c.text << " is cut";
    }
    EXPECT_GE(main().StatusBar1->Width(0), 150) << "the messages panel keeps its room";
}

// The help names the window's buttons as they read.
TEST_F(MainWindowTest, TheHelpNamesTheButtonsByTheirCaptions) {
    Create();
    // The help is read from the runtime folder, not the test folder that HelpFile points to. A
    // change to a button's caption therefore needs a matching bold entry in that file.
    const std::string help =
        testing_support::readFile(std::string(SONH_RUNTIME_DIR) + "/SONHALL2.HLP");
    for (QPushButton* b : {main().btnActivate, main().btnDeactivate, main().btnSetup})
        EXPECT_NE(help.find("<b>" + b->text().toStdString() + "</b>"), std::string::npos)
            << b->text().toStdString();
}

TEST_F(MainWindowTest, MissingAnimationsAreReportedAndCreationGoesOn) {
    dialogs.expectMessage("Error while loading animated.avi");
    // Create(false) builds the window without its animation files. The load error is reported
    // once, and creation still returns a usable window.
    Create(false);
    EXPECT_EQ(dialogs.textsOf(Kind::Message).size(), 1u);
}

TEST_F(MainWindowTest, StartUpLoadsTheSettingsAndScans) {
    StartConfigured();
    EXPECT_EQ(main().SongLibrary.size(), 1u);
    EXPECT_EQ(main().IdTCPServer1.port(), port);
    EXPECT_EQ(main().AvlCountdown, 3);
    EXPECT_EQ(main().StatusBar1->Text(2), "Song que is empty.");
    EXPECT_TRUE(main().Timer1->Enabled());
    // Start-up does not listen; only the third tick, or Activate, does.
    EXPECT_FALSE(main().IdTCPServer1.active());
    EXPECT_TRUE(dialogs.shown().empty());
}

// A save of the settings killed before its rename left its temporary: the next start removes
// it, and nothing else of the folder.
TEST_F(MainWindowTest, StartUpRemovesWhatKilledSavesOfTheSettingsLeft) {
    // The child exits at once and is reaped, so its pid names no running process. A temporary file
    // tagged with it looks like one left by a killed save.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    dir.write(".sonhall2.kvc.tmp-" + dead, "half");
    // These must survive. The queue file's temporary has the dead pid but another name, and the
    // settings temporary carries the pid of the test's parent, which is alive.
    const std::string others[] = {".songque.kvc.tmp-" + dead,
                                  ".sonhall2.kvc.tmp-" + std::to_string(::getppid())};
    for (const std::string& name : others)
        dir.write(name, "x");
    StartConfigured();
    EXPECT_FALSE(std::filesystem::exists(dir / (".sonhall2.kvc.tmp-" + dead)));
    for (const std::string& name : others)
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

TEST_F(MainWindowTest, StartUpWithAnEmptyLibrarySaysSoAndGoesOn) {
    // No DIRECTORIES key, so the scan finds nothing.
    WriteConfig("[SONHALL]\nCROSSFADE=98\nPORT=2323\n");
    Create();
    // The message is posted rather than shown modally. FormShow still finishes, enables the timer
    // and does not end the program.
    dialogs.expectPostedMessage("THERE ARE NO MP3 FILES AVAILABLE TO PLAY");
    main().FormShow();
    EXPECT_TRUE(main().Timer1->Enabled());
    EXPECT_FALSE(ended);
}

TEST_F(MainWindowTest, FirstStartShowsTheConfigurationWindowWhoseCloseSavesAndScans) {
    Song("first/song.mp3");
    Create();
    // Answers the folder dialog that Add opens with the folder that holds the song.
    dialogs.expectFolder(dir.path() + "first");
    // Runs once the setup window's event loop turns, so Add and Close are pressed while FormShow
    // is still waiting on that window.
    QTimer::singleShot(0, [&] {
        setup().buttonAddClick();
        setup().buttonCloseClick();
    });
    main().FormShow();
    EXPECT_FALSE(ended);
    EXPECT_NE(ConfigText().find("MP3 PATH1=" + Entry("first")), std::string::npos);
    EXPECT_EQ(main().SongLibrary.size(), 1u);
    EXPECT_TRUE(main().Timer1->Enabled());
}

TEST_F(MainWindowTest, WithoutAConfigurationAfterTheWindowTheProgramEnds) {
    Create();
    // A directory in the settings file's place makes the save fail. The write error then comes
    // first, followed by the setup demand, and the program ends with the timer still off.
    dir.mkdir("sonhall2.kvc");  // the save cannot create the file
    QTimer::singleShot(0, [&] { setup().buttonCloseClick(); });
    dialogs
        .expectMessage("Error while writing Configuration file.\n\nUnable to write to " +
                       kv::UpperCase(dir / "sonhall2.kvc"))
        .expectMessage("You need to setup configuration first.");
    main().FormShow();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(main().Timer1->Enabled());
}

TEST_F(MainWindowTest, ACloseDuringTheStartUpWaitsForItsEnd) {
    Song("music/one.mp3");
    WriteConfig("[SONHALL]\nCROSSFADE=98\nDIRECTORIES=1\nPORT=2323\nMP3 PATH1=" + Entry("music") +
                "\n");
    Create();
    // Closes the main window at the progress window's first caption change, which falls inside the
    // start-up scan.
    struct CloseOnCaption : QObject {
        sonhall::TaMain* main;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::WindowTitleChange)
                main->close();
            // Returning false lets the title change reach the progress window as usual.
            return false;
        }
    } closer;
    closer.main = &main();
    progress().installEventFilter(&closer);
    main().FormShow();
    // Removed before the stack object goes out of scope, so later caption changes neither reach it
    // nor close the window again.
    progress().removeEventFilter(&closer);
    // The close is held back: right after FormShow the program has not ended, and it ends only
    // once the deferred close is handled.
    EXPECT_FALSE(ended);
    EXPECT_TRUE(main().Timer1->Enabled());  // the start-up ran to its end
    EXPECT_TRUE(WaitUntil([&] { return ended; }));
}

TEST_F(MainWindowTest, ListensFromTheThirdTickOn) {
    StartConfigured();
    LineClient client;
    // Each of the first two ticks adds a dot to the caption and a step to the gauge. A connect is
    // refused until the third tick.
    Tick();
    EXPECT_EQ(main().edtCurrSong->text(), "Initializing...");
    EXPECT_FALSE(client.Connect(port));
    Tick();
    EXPECT_EQ(main().edtCurrSong->text(), "Initializing....");
    EXPECT_FALSE(client.Connect(port));
    EXPECT_EQ(main().SongProgress->Progress(), 2);
    Tick();
    EXPECT_TRUE(client.Connect(port));
    // The third tick goes on as a normal one: with no song the gauge is cleared again.
    EXPECT_EQ(main().SongProgress->Progress(), 0);
    // The countdown is spent, so later ticks run as normal ones.
    EXPECT_EQ(main().Timer1->Tag, 0);
    EXPECT_EQ(main().TrackBar1->maximum(), 65535);
    EXPECT_EQ(queueColour(main()), QColor(0, 128, 0));
    EXPECT_TRUE(main().btnActivate->isHidden());
    EXPECT_FALSE(main().btnDeactivate->isHidden());
    EXPECT_TRUE(main().Timer1->Enabled());
}

TEST_F(MainWindowTest, ActivatingDuringTheCountdownLeavesTheThirdTickNothingToDo) {
    StartConfigured();
    Tick();
    // Activating mid-countdown listens at once. The remaining ticks must neither bind again nor
    // report an error.
    main().btnActivateClick();
    LineClient client;
    EXPECT_TRUE(client.Connect(port));
    Tick();
    Tick();
    EXPECT_TRUE(main().IdTCPServer1.active());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MainWindowTest, DeactivationSaysGoodbyeToEveryConnectionAndStops) {
    StartConfigured();
    for (int i = 0; i < 3; ++i)
        Tick();
    LineClient a, b;
    ASSERT_TRUE(a.Connect(port));
    ASSERT_TRUE(b.Connect(port));
    WaitForConnections(2);
    // An entry with no connection behind it, to show that deactivation clears the whole list and
    // not only the entries of live connections.
    main().ListBox2->addItem("KITCHEN");
    main().btnDeactivateClick();
    for (LineClient* c : {&a, &b}) {
        // The greeting was sent on connect; the #LOGoff line comes from the deactivation, after
        // which the socket is closed.
        EXPECT_EQ(c->ReadLine(), "SONHALL II");
        EXPECT_EQ(c->ReadLine(), "#LOGoff");
        EXPECT_TRUE(c->WaitClosed());
    }
    EXPECT_EQ(main().ListBox2->count(), 0);
    EXPECT_EQ(queueColour(main()), QColor(255, 0, 0));
    EXPECT_FALSE(main().btnActivate->isHidden());
    EXPECT_TRUE(main().btnDeactivate->isHidden());
    EXPECT_EQ(main().GroupBox2->title(), "| SERVER STOPPED |");
    EXPECT_FALSE(main().Timer1->Enabled());
    // Once stopped, new connections are refused until Activate listens again on the same port.
    LineClient late;
    EXPECT_FALSE(late.Connect(port));

    main().btnActivateClick();
    EXPECT_TRUE(late.Connect(port));
    EXPECT_EQ(queueColour(main()), QColor(0, 128, 0));
    EXPECT_TRUE(main().Timer1->Enabled());
}

TEST_F(MainWindowTest, APortInUseIsReportedAndTheServerStaysStopped) {
    StartConfigured();
    // A socket listening on the server's port before the third tick makes the server's own bind
    // fail.
    const int blocker = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(blocker, 1), 0);
    dialogs.expectPostedError();  // the tick does not wait for it
    for (int i = 0; i < 3; ++i)
        Tick();
    ::close(blocker);
    // Exactly one error, and it names the port. The window then returns to the stopped state: red
    // queue, Activate shown and timer off.
    ASSERT_EQ(dialogs.textsOf(Kind::Error).size(), 1u);
    EXPECT_NE(dialogs.textsOf(Kind::Error)[0].find(std::to_string(port)), std::string::npos);
    EXPECT_FALSE(main().IdTCPServer1.active());
    EXPECT_EQ(queueColour(main()), QColor(255, 0, 0));
    EXPECT_FALSE(main().btnActivate->isHidden());
    EXPECT_TRUE(main().btnDeactivate->isHidden());
    EXPECT_FALSE(main().Timer1->Enabled());
}

// The band's controls as laid out on the screen.
struct TopBand {
    QRect button, left, right, slider, clients;
    // The defaulted comparison lets one check compare every rectangle of the band.
    bool operator==(const TopBand&) const = default;
};

TEST_F(MainWindowTest, TheTopBandShowsWholeMetersAndSwapsTheButtonsInPlace) {
    StartConfigured();
    main().show();
    QCoreApplication::processEvents();
    const auto band = [&](QWidget* button) {
        // Each rectangle is given in main-window coordinates, so moves inside nested layouts show
        // up too.
        const auto at = [&](QWidget* w) { return QRect(w->mapTo(&main(), QPoint()), w->size()); };
        return TopBand{at(button), at(main().Animate1), at(main().Animate2), at(main().TrackBar1),
                       at(main().GroupBox3)};
    };
    const TopBand before = band(main().btnActivate);
    for (const QRect& meter : {before.left, before.right})
        EXPECT_GE(meter.width(), 81);  // the meter animation's frame
    EXPECT_LE(before.clients.right(), main().width());

    for (int i = 0; i < 3; ++i)
        Tick();
    ASSERT_FALSE(main().btnDeactivate->isHidden());
    QCoreApplication::processEvents();
    // Deactivate takes exactly Activate's place, and the meters, slider and client box do not
    // shift when the buttons swap.
    EXPECT_EQ(band(main().btnDeactivate), before);
}

TEST_F(MainWindowTest, ClosingWhileActiveDeactivatesFirst) {
    StartConfigured();
    for (int i = 0; i < 3; ++i)
        Tick();
    LineClient c;
    ASSERT_TRUE(c.Connect(port));
    WaitForConnections(1);
    main().close();
    // Closing while active deactivates first: the status reads "Server Closing" and each client
    // gets its #LOGoff. The library is emptied before the program ends.
    EXPECT_EQ(main().StatusBar1->Text(0), "Server Closing");
    EXPECT_EQ(c.ReadLine(), "SONHALL II");
    EXPECT_EQ(c.ReadLine(), "#LOGoff");
    EXPECT_TRUE(ended);
    EXPECT_TRUE(main().SongLibrary.empty());
    EXPECT_FALSE(main().IdTCPServer1.active());
}

TEST_F(MainWindowTest, ClosingWhileStoppedSendsNothing) {
    StartConfigured();
    main().close();
    // Stopped, the close skips deactivation, so the messages panel stays blank.
    EXPECT_EQ(main().StatusBar1->Text(0), "");
    EXPECT_TRUE(ended);
}

TEST_F(MainWindowTest, UptimeCountsFromCreation) {
    // Creation records this as its start. Adding 25 h 3 s (90,003,000 ms) wraps the counter past
    // zero, yet the elapsed time still reads 1 day, 1 hour and 3 seconds.
    ticks = 0xFFFFF000u;  // the counter wraps on the way
    Create();
    ticks += 25u * 3600000u + 3000u;
    EXPECT_EQ(main().UptimeText(), "1 Days 1 Hours 0 Minutes 3 Seconds");
}

// Elapsed time is now minus start, modulo 2^32. For example, 0xFFFFFF00 to 0x100 + 60000 is 512 +
// 60000 = 60,512 ms, which reads 1 minute 0 seconds. Leftover milliseconds are dropped, as the 999
// and 59999 cases show.
TEST(UptimeText, SplitsTheElapsedTime) {
    struct Case {
        std::uint32_t start, now;
        const char* text;
    } cases[] = {
        {1000, 1000, "0 Days 0 Hours 0 Minutes 0 Seconds"},
        {0, 2 * 3600000 + 5 * 60000 + 9000 + 999, "0 Days 2 Hours 5 Minutes 9 Seconds"},
        {0xFFFFFF00u, 0x00000100u + 60000, "0 Days 0 Hours 1 Minutes 0 Seconds"},
        {0, 3 * 86400000u + 59999, "3 Days 0 Hours 0 Minutes 59 Seconds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sonhall::UptimeText(c.start, c.now), c.text);
}

TEST_F(MainWindowTest, QueueStatusCountsTheRecords) {
    Create();
    // With no records the queue panel reads the empty text.
    main().UpdateQueueStatus();
    EXPECT_EQ(main().StatusBar1->Text(2), "Song que is empty.");
    main().SongQueue.assign(3, {std::string(186, ' '), {}});
    main().SongsPlayed = 42;
    // The count comes from the queue's size; three records give the plural text. Label10 appears,
    // showing SongsPlayed padded to six digits after a colon.
    main().UpdateQueueStatus();
    EXPECT_EQ(main().StatusBar1->Text(2), "3 songs in que.");
    EXPECT_FALSE(main().Label10->isHidden());
    EXPECT_EQ(main().Label10->text(), ":000042");
}

}  // namespace
}  // namespace server_testing
