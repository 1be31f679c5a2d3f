/*
 * Tests the Qt helpers that keep the user's input out while long work runs but still let painting
 * and timers through. waitUntilDrawn, letNonInputEventsIn and NonInputEventPacer decide when those
 * other events are let in. A LongWork object marks the work's span: input queued during it is
 * dropped, the wait pointer shows until it ends, and commands from accessibility or timers are
 * refused. While work runs, questions and choosers answer no, errors are posted instead of shown
 * modally, and popup menus close. takesInputDuringWork exempts one window, and whenWorkEnds queues
 * callbacks that run after the work ends while their owner lives.
 */
#include "platform/qt/non_input_events.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/event_guard.h"
#include "tests/support/queued_input.h"

namespace {

using namespace std::chrono_literals;
using testing_support::QueueClick;
using testing_support::QueueClickAt;
using testing_support::QueueDoubleClickAt;
using testing_support::QueueKey;
using testing_support::QueueWheel;

// Counts paint events so a test can tell whether the window was drawn.
class PaintCount : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(NonInputEvents, AWindowJustShownIsDrawnAndTimersRunWhileWorkGoesOn) {
    PaintCount window;
    window.resize(100, 40);
    bool ticked = false;
    // The zero-delay timer is queued before show, so the test also checks that waiting for the
    // drawing runs timers.
    QTimer::singleShot(0, &window, [&] { ticked = true; });
    window.show();
    EXPECT_EQ(window.paints, 0);  // nothing was let in yet

    // Returns once the window is exposed and painted, as the next checks require.
    platform::qt::waitUntilDrawn(window);
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.windowHandle()->isExposed());
    EXPECT_GT(window.paints, 0);
    EXPECT_TRUE(ticked);

    const int before = window.paints;
    window.update();
    // update() only schedules a paint; letting events in is what delivers it.
    platform::qt::letNonInputEventsIn();
    EXPECT_GT(window.paints, before);
}

TEST(NonInputEvents, AHiddenWindowIsNotWaitedFor) {
    PaintCount window;
    // If a hidden window were waited for, this call would hold the test for the full 60 000 limit.
    platform::qt::waitUntilDrawn(window, 60'000);
    EXPECT_EQ(window.paints, 0);
}

TEST(NonInputEvents, PacerLetsEventsInAtTheFirstCallThenOncePerInterval) {
    // Intervals of 0 and 60 000: one is due again at once, the other not within the test.
    platform::qt::NonInputEventPacer often(0), seldom(60'000);
    EXPECT_TRUE(seldom.due());
    // The first call is always due and lets events in; after it the 60 000 pacer stays not due.
    EXPECT_TRUE(seldom.letInWhenDue());
    EXPECT_FALSE(seldom.due());
    EXPECT_FALSE(seldom.letInWhenDue());
    // letIn restarts the interval, yet with an interval of 0 the next check is due at once.
    often.letIn();
    EXPECT_TRUE(often.letInWhenDue());
}

}  // namespace

namespace {

// Long work's own letting in, until the condition holds (or a generous deadline passes).
bool LetInUntil(const std::function<bool()>& condition) {
    // Ten seconds, so a condition that never holds fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::qt::letNonInputEventsIn();
    }
    return true;
}

// Boxes that only note what was asked of them.
class NotedDialogs : public platform::Dialogs {
  public:
    // Each call is noted with a prefix for its kind, so the test can tell a posted box from a
    // modal one.
    std::vector<std::string> asked;
    void showMessage(std::string_view t) override { asked.push_back("modal " + std::string(t)); }
    void showError(std::string_view t) override { asked.push_back("modal " + std::string(t)); }
    void postMessage(std::string_view t) override { asked.push_back("posted " + std::string(t)); }
    void postError(std::string_view t) override { asked.push_back("posted " + std::string(t)); }
    // Answers yes; when a test sees false, the question never reached these boxes.
    bool confirm(std::string_view t) override {
        asked.push_back("question " + std::string(t));
        return true;
    }
    std::optional<std::string> browseForFolder(std::string_view c, std::string_view) override {
        asked.push_back("chooser " + std::string(c));
        return "/music";
    }

  protected:
    std::optional<std::string> askOpenFile(const platform::FileDialogOptions&) override {
        asked.push_back("open");
        return "/a";
    }
    std::optional<std::string> askSaveFile(const platform::FileDialogOptions&) override {
        asked.push_back("save");
        return "/a";
    }
};

// A window as the programs have them: a scrolling list, a field, a command button.
class Form : public QWidget {
  public:
    // Forty rows are more than a 200-pixel list shows, so a wheel turn would scroll it.
    Form() {
        auto* column = new QVBoxLayout(this);
        list = new QListWidget(this);
        for (int i = 0; i < 40; ++i)
            list->addItem("row " + QString::number(i));
        field = new QLineEdit(this);
        button = new QPushButton("Remove", this);
        column->addWidget(list);
        column->addWidget(field);
        column->addWidget(button);
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { ++doubleClicks; });
        // The button's action runs through guardedCommand, which is what refuses it during work.
        connect(button, &QPushButton::clicked, this,
                [this] { platform::guardedCommand([this] { ++commands; }); });
        resize(200, 200);
        show();
    }
    // visualItemRect is in viewport coordinates, so the point suits clicks sent to
    // list->viewport().
    QPoint Row(int visible) const { return list->visualItemRect(list->item(visible)).center(); }
    QListWidget* list;
    QLineEdit* field;
    QPushButton* button;
    int doubleClicks = 0, commands = 0;
};

TEST(LongWork, TheUsersInputMeanwhileIsDroppedNotReplayedAfterIt) {
    Form form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Focus goes to the field so the queued key would type into it if it got through.
    form.field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.field->hasFocus(); }));
    {
        const platform::qt::LongWork work;
        QueueWheel(form.list, 5);
        QueueClickAt(form.list->viewport(), form.Row(3));
        QueueDoubleClickAt(form.list->viewport(), form.Row(4));
        QueueKey(form.field, Qt::Key_A);
        QueueClick(form.button);
        // The queued events are taken off the queue while the work runs.
        EXPECT_TRUE(testing_support::LetInUntilInputTaken()) << "the input waits";
    }
    // After the work, pending events are flushed, so anything saved for later would act now and
    // fail the checks below.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(form.list->verticalScrollBar()->value(), 0) << "the wheel turned the list";
    EXPECT_TRUE(form.list->selectedItems().isEmpty()) << "a row was chosen";
    EXPECT_EQ(form.doubleClicks, 0);
    EXPECT_EQ(form.field->text(), "");
    EXPECT_EQ(form.commands, 0);

    // Without work the same input acts.
    QueueClickAt(form.list->viewport(), form.Row(3));
    QueueKey(form.field, Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.list->item(3)->isSelected(); }));
}

TEST(LongWork, ThePointerShowsItHoweverItEndsAndABoxItShowsHasTheUsualOne) {
    const auto shape = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::BlankCursor;  // blank: none set
    };
    ASSERT_EQ(shape(), Qt::BlankCursor);
    try {
        const platform::qt::LongWork outer;
        EXPECT_EQ(shape(), Qt::WaitCursor);
        {
            // Ending the nested work does not restore the pointer while the outer work runs.
            const platform::qt::LongWork inner;  // a job inside a rescan
            EXPECT_EQ(shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(shape(), Qt::WaitCursor);
        // Leaving by an exception must still restore the pointer through the destructor.
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(shape(), Qt::BlankCursor);
}

TEST(LongWork, CommandsFromOutsideItAreRefusedWhateverInvokesThem) {
    Form form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    NotedDialogs boxes;
    // setDialogs returns the boxes it replaces; they are put back at the end.
    platform::Dialogs* before = platform::setDialogs(&boxes);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form.button);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    std::optional<bool> answer;
    // Starts as "unset", so nullopt below shows the chooser ran and chose nothing.
    std::optional<std::string> folder = "unset";
    QMenu menu;
    menu.addAction("Entry");
    {
        const platform::qt::LongWork work;
        // What the work's events bring in: a screen reader's press, a timer's boxes and menu.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The timer fires only when the work lets events in, as events arriving mid-work would.
        QTimer::singleShot(0, [&] {
            answer = platform::dialogs().confirm("Clear selection? Are you sure?");
            folder = platform::dialogs().browseForFolder("Select a MP3 directory", "/");
            platform::dialogs().showError("Unknown error");
            menu.popup(form.mapToGlobal(QPoint(10, 10)));
        });
        // Waits until the question is answered and the accessible press has released the button.
        ASSERT_TRUE(LetInUntil([&] { return answer && !form.button->isDown(); }));
        ASSERT_TRUE(LetInUntil([&] { return !menu.isVisible(); })) << "the menu stands";
        // The work's own box is asked as usual.
        platform::dialogs().showMessage("Error /x.mp3");
    }
    EXPECT_EQ(form.commands, 0) << "the press acted";
    // Only the posted error and the work's own modal box are noted; the question and chooser never
    // reached NotedDialogs.
    EXPECT_EQ(answer, false);
    EXPECT_EQ(folder, std::nullopt);
    EXPECT_EQ(boxes.asked,
              (std::vector<std::string>{"posted Unknown error", "modal Error /x.mp3"}));

    // Without work the press goes through.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Outside work the same accessible press runs the command once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.commands == 1; }));
    platform::setDialogs(before);
}

TEST(LongWork, ABoxPostedMeanwhileTakesItsClicks) {
    Form form, posted;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const platform::qt::LongWork work;
    // Only the window passed here takes input during the work.
    platform::qt::takesInputDuringWork(posted);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&posted));
    QueueClickAt(posted.list->viewport(), posted.Row(2));
    // Both clicks are queued; only the one on the exempt window selects its row.
    QueueClickAt(form.list->viewport(), form.Row(2));
    EXPECT_TRUE(LetInUntil([&] { return posted.list->item(2)->isSelected(); }));
    EXPECT_TRUE(form.list->selectedItems().isEmpty());
}

// What a window gone meanwhile left waiting does not run: it would act on a freed window.
TEST(LongWork, WhatWaitsForTheWorkRunsAfterItInTheOrderGivenWhileItsOwnerLives) {
    QObject owner;
    std::vector<std::string> ran;
    // With no work under way, the callback runs at once.
    platform::qt::whenWorkEnds(owner, [&] { ran.push_back("at once"); });
    EXPECT_EQ(ran, std::vector<std::string>{"at once"});
    {
        const platform::qt::LongWork work;
        platform::qt::whenWorkEnds(owner, [&] { ran.push_back("close"); });
        {
            auto gone = std::make_unique<QObject>();
            // WorkUnderWay nests inside the LongWork; gone is freed when this scope ends, before
            // the work ends.
            const platform::WorkUnderWay job;
            platform::qt::whenWorkEnds(*gone, [&] { ran.push_back("gone"); });
            platform::qt::whenWorkEnds(owner, [&] { ran.push_back("quit"); });
        }
        // Letting events in during the work does not run the waiting callbacks.
        platform::qt::letNonInputEventsIn();
        EXPECT_EQ(ran.size(), 1u) << "ran inside the work";
    }
    // The callbacks do not run inside the LongWork's destructor; they run later, from the event
    // loop.
    EXPECT_EQ(ran.size(), 1u) << "ran in the work's last step";
    // workEndAwaited stays true until the queued callbacks have been dealt with.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform::workEndAwaited(); }));
    // They ran in the order queued, and "gone" was skipped because its owner was destroyed.
    EXPECT_EQ(ran, (std::vector<std::string>{"at once", "close", "quit"}));
}

}  // namespace
