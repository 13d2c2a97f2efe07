// Real dialogs, the end of the program, and the one-shot timer with its manual clock.
#include "ui/Seams.h"

#include "ui/ExportDialogs.h"
#include "ui/Look.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace vorane::ui {

namespace {

// The dialogs used unless a test installs others. Each method runs a modal dialog and reports
// Cancel as an empty optional (or false), so callers never receive an empty name.
class RealDialogs : public Dialogs {
public:
    Answer message(QWidget *parent, const QString &text, const QString &title, Buttons buttons) override
    {
        MessageBox box(parent, text, title, buttons);
        // ask() runs the box modally and turns the closing code back into an Answer.
        return box.ask();
    }

    std::optional<QString> saveFileName(QWidget *parent, const QString &filter, const QString &directory) override
    {
        // QFileDialog returns an empty string on Cancel, and that becomes nullopt here.
        const QString name = QFileDialog::getSaveFileName(parent, QString(), directory, filter);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }

    std::optional<QString> openFileName(QWidget *parent, const QString &filter, const QString &directory) override
    {
        const QString name = QFileDialog::getOpenFileName(parent, QString(), directory, filter);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }

    std::optional<QString> exportFileName(QWidget *parent, const QString &filter, const QString &suffix,
                                          const QString &directory,
                                          const std::function<QString(const QString &)> &refusal) override
    {
        ExportFileDialog dialog(parent, filter, suffix, directory, refusal);
        // A dialog accepted without a chosen name is treated like Cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
            return std::nullopt;
        return dialog.chosen();
    }

    std::optional<double> cellSize(QWidget *parent, double suggested, double minimum, double maximum) override
    {
        CellSizeDialog dialog(parent, suggested, minimum, maximum);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.value();
    }

    bool choosePrinter(QWidget *parent, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

// What a screen reader is told of a message box: an alert, as the platform's own are.
class MessageBoxAccessible : public QAccessibleWidget {
public:
    // The AlertMessage role is what lets screen readers present the box as an alert rather than as
    // an ordinary window.
    explicit MessageBoxAccessible(MessageBox *box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // The cast holds because the only constructor takes a MessageBox.
        const auto *box = static_cast<const MessageBox *>(widget());
        if (kind == QAccessible::Name)
            return box->windowTitle();
        if (kind == QAccessible::Description)
            return box->text();
        return QAccessibleWidget::text(kind);
    }
};

// This accessibility factory answers only for MessageBox objects. It returns null for every other
// class, so those keep their default interfaces.
QAccessibleInterface *messageBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(MessageBox::staticMetaObject.className()))
        if (auto *box = qobject_cast<MessageBox *>(object))
            return new MessageBoxAccessible(box);
    return nullptr;
}

RealDialogs realDialogs;
// current is never null, because setDialogs puts realDialogs back whenever it is given null. An
// empty ending means endProgram exits the event loop itself.
Dialogs *current = &realDialogs;
std::function<void()> ending;

// A button's done() code: 0 is QDialog's own reject, so the answers start at 1.
int codeOf(Answer answer)
{
    // For example, Answer::Ok (0) gives 1 and Answer::Cancel (3) gives 4. ask() subtracts the 1
    // again.
    return static_cast<int>(answer) + 1;
}

// These are shared by every OneShot. manualNow counts milliseconds since the last useManualClock
// call.
bool manual = false;
qint64 manualNow = 0;
// This holds every live OneShot: each constructor adds itself and each destructor removes itself.
// Being a function-local static, it exists before the first timer is built.
std::vector<OneShot *> &registry()
{
    static std::vector<OneShot *> timers;
    return timers;
}

} // namespace

Dialogs &dialogs()
{
    return *current;
}

void setDialogs(Dialogs *replacement)
{
    current = replacement ? replacement : &realDialogs;
}

MessageBox::MessageBox(QWidget *parent, const QString &text, const QString &title, Buttons buttons)
    : QDialog(parent)
    , m_buttons(buttons)
{
    // The static initializer installs the factory exactly once, when the first box is built.
    static const bool accessible = [] {
        QAccessible::installFactory(messageBoxAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("messageBox"));
    setWindowTitle(title);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    // The lines as the program wrote them: a label without word wrap, and a box that takes
    // the label's whole width (QMessageBox re-wraps anything wider than about 500 pixels).
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    QString lines = text;
    // The text is converted from CRLF to LF so each line break counts only once. The converted
    // text is kept in m_text, which the accessible description reports.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    label->setText(lines);
    m_text = lines;

    auto *row = new QDialogButtonBox(this);
    row->setCenterButtons(true);
    const auto add = [this, row](QDialogButtonBox::StandardButton standard, Answer answer) {
        QPushButton *button = row->addButton(standard);
        // Each button ends the dialog with its answer's code, which ask() decodes.
        connect(button, &QPushButton::clicked, this, [this, answer] { done(codeOf(answer)); });
        return button;
    };
    if (buttons == Buttons::Ok) {
        add(QDialogButtonBox::Ok, Answer::Ok)->setDefault(true);
    } else {
        add(QDialogButtonBox::Yes, Answer::Yes)->setDefault(true);
        add(QDialogButtonBox::No, Answer::No);
        add(QDialogButtonBox::Cancel, Answer::Cancel);
    }

    auto *layout = new QVBoxLayout(this);
    // A fixed size makes the box exactly as wide as the unwrapped label, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->setSpacing(16);
    layout->addWidget(label);
    layout->addWidget(row);
}

void MessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The alert is raised after the base class has shown the window, so screen readers announce
    // the box as it appears.
    QAccessibleEvent shown(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}

Answer MessageBox::ask()
{
    const int code = exec();
    // Rejected (0) comes from Escape or closing the window. It becomes OK in an OK-only box, and
    // Cancel otherwise.
    if (code == QDialog::Rejected)
        return m_buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    return static_cast<Answer>(code - 1);
}

void endProgram()
{
    // A replacement installed by setEndProgram runs instead of stopping the application.
    if (ending)
        ending();
    else
        QCoreApplication::exit(0);
}

void setEndProgram(std::function<void()> replacement)
{
    ending = std::move(replacement);
}

OneShot::OneShot(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &OneShot::fire);
    // The QTimer is a child of this object, so it dies with it; the registry entry is removed in
    // the destructor.
    registry().push_back(this);
}

OneShot::~OneShot()
{
    auto &timers = registry();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void OneShot::setInterval(int milliseconds)
{
    // A negative interval counts as 0, which disarms the timer. Stopping first drops any earlier
    // arming on either clock.
    m_interval = std::max(milliseconds, 0);
    m_timer->stop();
    if (m_interval == 0)
        return;
    if (manual)
        m_due = manualNow + m_interval;
    else
        m_timer->start(m_interval);
}

void OneShot::fire()
{
    // A timer that is already disarmed emits nothing.
    if (m_interval == 0)
        return;
    // One shot: disarmed before its handler runs, which may arm it again.
    m_interval = 0;
    emit timeout();
}

void OneShot::useManualClock(bool on)
{
    // Switching clocks restarts time at 0 and disarms every timer, so nothing armed under one
    // clock fires under the other.
    manual = on;
    manualNow = 0;
    for (OneShot *timer : registry()) {
        timer->m_timer->stop();
        timer->m_interval = 0;
    }
}

void OneShot::advance(int milliseconds)
{
    // A negative step counts as 0.
    const qint64 target = manualNow + std::max(milliseconds, 0);
    for (;;) {
        OneShot *next = nullptr;
        // The registry is searched again after each firing, because a handler may arm, disarm,
        // create or destroy timers. Among armed timers due by the target, the earliest wins; on
        // equal due times, the first one registered wins.
        for (OneShot *timer : registry())
            if (timer->armed() && timer->m_due <= target && (!next || timer->m_due < next->m_due))
                next = timer;
        if (!next)
            break;
        // The clock moves to the due time before firing, so a handler that re-arms counts from
        // that moment. For example, with a 30 ms timer that re-arms itself, advance(100) fires it
        // at 30, 60 and 90; the next due time, 120, lies past the target, so the loop stops and
        // the clock ends at 100.
        manualNow = std::max(manualNow, next->m_due);
        next->fire();
    }
    manualNow = target;
}

} // namespace vorane::ui
