// The cell-size question and the export's save dialog.
#include "ui/ExportDialogs.h"

#include "ui/Messages.h"
#include "ui/Seams.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vorane::ui {

// Rounds up to a tenth of a millimetre, the precision shown: 2.43 gives 2.5. The 1e-9 keeps a
// value that is a tenth but for floating-point error from rising a whole tenth.
double shownMinimum(double minimum)
{
    return std::ceil(minimum * 10 - 1e-9) / 10;
}

// Rounds down to a tenth in the same way, so 7.98 gives 7.9 and both shown bounds lie inside the
// real range.
double shownMaximum(double maximum)
{
    return std::floor(maximum * 10 + 1e-9) / 10;
}

// Shows one decimal with a decimal comma and drops ",0": 12.0 gives "12", and 4.25 gives "4,3"
// because std::round takes 42.5 up to 43.
QString millimetresText(double millimetres)
{
    QString text = QString::number(std::round(millimetres * 10) / 10, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text.replace(u'.', u',');
}

// With bounds 2.5 and 7.9, the middle 5.2 floors to 5, giving 5.5; the result is clamped into the
// range.
double exampleCellSize(double low, double high)
{
    // A half millimetre near the middle shows the decimal comma.
    return std::max(low, std::min(std::floor((low + high) / 2) + 0.5, high));
}

CellSizeReading readCellSize(const QString &typed, double minimum, double maximum)
{
    const double low = shownMinimum(minimum);
    const double high = shownMaximum(maximum);
    const QString range = QStringLiteral("de %1 à %2 mm").arg(millimetresText(low), millimetresText(high));
    QString text = typed.trimmed();
    static const QRegularExpression unit(QStringLiteral("\\s*mm$"), QRegularExpression::CaseInsensitiveOption);
    // A trailing "mm" in any case, with any spaces before it, is dropped, so "5,5 mm" reads as
    // 5,5.
    text.remove(unit);
    if (text.isEmpty())
        return {std::nullopt, QStringLiteral("Indiquez le côté d'une case, %1.").arg(range)};
    // One number, digits with at most one decimal comma or point.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    // Accepts "5", "5,5", "5." and ",5" with an optional sign; "5,5,5" or "1e2" are refused with
    // an example.
    if (!number.match(text).hasMatch())
        return {std::nullopt, QStringLiteral("« %1 » n'est pas un nombre. Indiquez le côté d'une case, %2 (par exemple %3).")
                                  .arg(typed.trimmed(), range, millimetresText(exampleCellSize(low, high)))};
    text.replace(u',', u'.');
    // The comma has become a point, and the C locale parses regardless of the French default
    // locale.
    const double value = QLocale::c().toDouble(text);
    // The check is against the shown bounds, not the raw ones, so the range the user reads is the
    // range accepted; the tolerance lets a typed bound such as 2,5 pass.
    if (value < low - 1e-9 || value > high + 1e-9)
        return {std::nullopt, QStringLiteral("%1 mm n'est pas possible : le côté d'une case va %2.").arg(typed.trimmed().remove(unit), range)};
    // The value is returned as typed, not rounded to a tenth.
    return {value, QString()};
}

CellSizeDialog::CellSizeDialog(QWidget *parent, double suggested, double minimum, double maximum)
    : QDialog(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    setObjectName(QStringLiteral("cellSizeDialog"));
    setWindowTitle(QStringLiteral("Exporter"));
    rangeLabel = new QLabel(QStringLiteral("Côté d'une case, de %1 à %2 mm :")
                                .arg(millimetresText(shownMinimum(minimum)), millimetresText(shownMaximum(maximum))),
                            this);
    rangeLabel->setObjectName(QStringLiteral("cellSizeRange"));
    sizeEdit = new QLineEdit(millimetresText(suggested), this);
    sizeEdit->setObjectName(QStringLiteral("cellSize"));
    rangeLabel->setBuddy(sizeEdit);
    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("cellSizeProblem"));
    problemLabel->setWordWrap(true);
    problemLabel->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CellSizeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CellSizeDialog::reject);
    // The message would otherwise stay after the value was mended.
    connect(sizeEdit, &QLineEdit::textEdited, problemLabel, &QLabel::hide);

    auto *layout = new QVBoxLayout(this);
    // The box grows to show the whole message, and shrinks back once it is gone.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Keeps a wrapped message at least as wide as the range label, so the fixed-size box grows in
    // height rather than squeezing the text.
    problemLabel->setMinimumWidth(rangeLabel->sizeHint().width());
    layout->addWidget(rangeLabel);
    layout->addWidget(sizeEdit);
    layout->addWidget(problemLabel);
    layout->addWidget(buttons);
    sizeEdit->selectAll();
    sizeEdit->setFocus();
}

void CellSizeDialog::accept()
{
    // The dialog closes only on a valid value; otherwise the message shows and the text is
    // selected for retyping.
    const CellSizeReading reading = readCellSize(sizeEdit->text(), m_minimum, m_maximum);
    if (!reading.millimetres) {
        problemLabel->setText(reading.problem);
        problemLabel->show();
        sizeEdit->setFocus();
        sizeEdit->selectAll();
        return;
    }
    m_value = reading.millimetres;
    QDialog::accept();
}

ExportFileDialog::ExportFileDialog(QWidget *parent, const QString &filter, const QString &suffix, const QString &directory,
                                   std::function<QString(const QString &)> refusal)
    : QFileDialog(parent, QStringLiteral("Exporter"), directory, filter)
    , m_suffix(suffix)
    , m_refusal(std::move(refusal))
{
    // Qt's own dialog, whose name box is read here; a platform dialog would not let the
    // refusal keep it open.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(suffix);
}

QString ExportFileDialog::typedPath() const
{
    // Reads the name box of Qt's own dialog by its object name; without that box the path is
    // empty.
    const auto *box = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString typed = box ? box->text() : QString();
    if (typed.isEmpty())
        return QString();
    QString path = typed;
    // A leading "~" becomes the home folder, and a relative name is resolved against the shown
    // folder. The suffix is added when the file name has no dot: "grille" with suffix "pdf" gives
    // "grille.pdf" in that folder, while "a.b" is kept.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path.replace(0, 1, QDir::homePath());
    path = QDir(directory().absolutePath()).absoluteFilePath(path);
    if (!m_suffix.isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
        path += u'.' + m_suffix;
    return path;
}

void ExportFileDialog::accept()
{
    const auto *box = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // Quotes in the name box: Qt reads a list of names; the name is taken whole here.
    const bool quoted = box && box->text().contains(u'"');
    // selectedFiles would split a quoted name into a list, so typedPath takes it whole.
    const QString path = quoted ? typedPath() : selectedFiles().value(0);
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        // Nothing typed, or a folder to go into: the dialog's own business.
        QFileDialog::accept();
        return;
    }
    // A non-empty reason from the refusal is shown, and the dialog stays open for another name.
    if (m_refusal) {
        if (const QString reason = m_refusal(path); !reason.isEmpty()) {
            dialogs().message(this, reason, Erreur, Buttons::Ok);
            return;
        }
    }
    if (!quoted) {
        // The base accept can still decline, for instance when its overwrite question is refused,
        // so m_chosen is set only once the dialog was really accepted.
        QFileDialog::accept();
        if (result() == QDialog::Accepted)
            m_chosen = selectedFiles().value(0);
        return;
    }
    // Quoted names skip QFileDialog::accept, so replacing an existing file is asked here, and only
    // Yes goes on.
    if (QFileInfo::exists(path)
        && dialogs().message(this, QStringLiteral("« %1 » existe déjà.\nVoulez-vous le remplacer ?").arg(QDir::toNativeSeparators(path)),
                             Attention, Buttons::YesNoCancel)
            != Answer::Yes)
        return;
    m_chosen = path;
    QDialog::accept();
}

} // namespace vorane::ui
