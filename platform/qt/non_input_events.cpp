/*
 * Keeps a Qt interface drawn while long work runs on the GUI thread, without letting clicks and
 * keys act on it. Hooks set once install an application-wide event filter and a wait cursor when
 * long work begins and remove both when it ends. The filter drops input unless the receiving
 * window was marked with takesInputDuringWork or longWorkLettingEventsInHere() is false. The
 * processing helpers and the pacer all go through LetEventsIn, which keeps input queued outside
 * long work.
 */
#include "platform/qt/non_input_events.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform::qt {
namespace {

constexpr const char* kTakesInput = "takesInputDuringWork";

// A widget whose window has no native handle yet counts as not exposed.
bool Exposed(const QWidget& widget) {
    const QWindow* window = widget.window()->windowHandle();
    return window && window->isExposed();
}

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::NativeGesture:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// The top-level widget the event is meant for; a shortcut's or an action's is the active window.
QWidget* TopLevelOf(QObject* receiver) {
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget->window();
    // A QWindow receiver maps to the top-level widget that owns it; when no widget owns it the
    // result is null, so its input finds no property and is dropped.
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window)
                return top;
        return nullptr;
    }
    return QApplication::activeWindow();
}

// The events long work lets in pass here first.
class InputDuringWork : public QObject {
  public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (IsInput(event->type())) {
            if (!longWorkLettingEventsInHere())
                return false;  // a box the work shows takes its own input
            QWidget* top = TopLevelOf(receiver);
            if (top && top->property(kTakesInput).toBool())
                return false;
            // Taken and dropped: a widget that overrides a shortcut takes the key, which is
            // dropped in turn.
            event->accept();
            return true;
        }
        // A menu shown while the filter is installed and outsideLongWork() holds is closed; the
        // queued call runs on a later loop pass, after the show has been handled.
        if (event->type() == QEvent::Show && outsideLongWork())
            if (auto* menu = qobject_cast<QMenu*>(receiver))
                QMetaObject::invokeMethod(menu, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
};

InputDuringWork& Filter() {
    static InputDuringWork* filter = new InputDuringWork;  // lives as long as the program
    return *filter;
}

void InstallHooks() {
    // The static local runs the lambda once, so the hooks are set a single time however many
    // LongWork objects or the load-time call reach here.
    static const bool installed = [] {
        WorkHooks hooks;
        hooks.loopLevel = [] { return QThread::currentThread()->loopLevel(); };
        hooks.longWorkBegan = [] {
            // Only a QApplication has widgets and an override cursor; under a plain
            // QCoreApplication, or none at all, the begin and end hooks do nothing.
            if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                return;
            qApp->installEventFilter(&Filter());
            QApplication::setOverrideCursor(Qt::WaitCursor);
        };
        hooks.longWorkEnded = [] {
            if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                return;
            QApplication::restoreOverrideCursor();
            qApp->removeEventFilter(&Filter());
        };
        // A zero-delay single shot runs the call on the application's thread at its next
        // event-loop pass; with no application object the call runs at once.
        hooks.post = [](std::function<void()> call) {
            if (QCoreApplication* app = QCoreApplication::instance())
                QTimer::singleShot(0, app, std::move(call));
            else
                call();
        };
        setWorkHooks(std::move(hooks));
        return true;
    }();
    (void)installed;
}

// So the deferred commands of short work are posted even before any long work ran.
const bool kHooksInstalled = (InstallHooks(), true);

void LetEventsIn(QEventLoop::ProcessEventsFlags flags) {
    if (!longWorkUnderWay()) {
        // No long work: nothing is dropped, the input waits as before.
        QCoreApplication::processEvents(flags | QEventLoop::ExcludeUserInputEvents);
        return;
    }
    const LettingEventsIn letIn;
    QCoreApplication::processEvents(flags);
}

}  // namespace

// The comma operator installs the hooks before work_ is constructed from kind.
LongWork::LongWork(WorkUnderWay::Kind kind) : work_((InstallHooks(), kind)) {}

void letNonInputEventsIn() {
    LetEventsIn(QEventLoop::AllEvents);
}

void takesInputDuringWork(QWidget& window) {
    window.setProperty(kTakesInput, true);
}

void whenWorkEnds(QObject& owner, std::function<void()> command) {
    // The QPointer turns null when owner is destroyed, so a command whose owner is gone by then is
    // skipped.
    platform::runAfterWork([owner = QPointer<QObject>(&owner), command = std::move(command)] {
        if (owner)
            command();
    });
}

void waitUntilDrawn(QWidget& widget, int maxWaitMs) {
    // The deadline bounds the wait to maxWaitMs: WaitForMoreEvents blocks until an event, the
    // timer's own firing included, so the loop neither spins nor outlasts it, and it also stops
    // once the widget is hidden or its window exposed.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(maxWaitMs);
    letNonInputEventsIn();
    while (widget.isVisible() && !Exposed(widget) && deadline.isActive())
        LetEventsIn(QEventLoop::WaitForMoreEvents);
    // The paint the exposure asked for.
    letNonInputEventsIn();
}

NonInputEventPacer::NonInputEventPacer(int intervalMs) : intervalMs_(intervalMs) {}

// Due on the first call, before the timer was ever started, and then once intervalMs_ have passed
// since the last letIn; with an interval of 100, a call 40 ms after the last is not due.
bool NonInputEventPacer::due() const {
    return !sinceLast_.isValid() || sinceLast_.elapsed() >= intervalMs_;
}

void NonInputEventPacer::letIn() {
    letNonInputEventsIn();
    sinceLast_.start();
}

bool NonInputEventPacer::letInWhenDue() {
    if (!due())
        return false;
    letIn();
    return true;
}

}  // namespace platform::qt
