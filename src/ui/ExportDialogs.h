// The two questions of an export: the side of a cell on paper, and the file to write.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace vorane::ui {

// A cell side typed by the user: its value, or why it cannot be taken.
struct CellSizeReading {
    std::optional<double> millimetres;
    QString problem; // a French sentence when there is no value
};

// The bounds the question shows, at a tenth of a millimetre: the smallest rounded up,
// the largest rounded down, so that every value shown is one that fits.
double shownMinimum(double minimum);
double shownMaximum(double maximum);
// A length as the question writes it: one decimal at most, with a decimal comma ("7,5").
QString millimetresText(double millimetres);

// A side to give as an example within the shown bounds [low, high], with a decimal comma
// when the bounds leave room for one.
double exampleCellSize(double low, double high);

// Reads a side typed with a decimal comma or point ("7,5", "7.5", "8 mm"), within the
// shown bounds of [minimum, maximum]. Anything else is refused with the reason.
CellSizeReading readCellSize(const QString &typed, double minimum, double maximum);

// Asks the side of a cell, showing its range; a value that is not a number or out of the
// range is told in the box, which stays open until a good value or Cancel.
class CellSizeDialog : public QDialog {
public:
    CellSizeDialog(QWidget *parent, double suggested, double minimum, double maximum);
    std::optional<double> value() const { return m_value; }
    void accept() override;

    QLineEdit *sizeEdit = nullptr;  // "cellSize"
    QLabel *rangeLabel = nullptr;   // "cellSizeRange"
    QLabel *problemLabel = nullptr; // "cellSizeProblem", hidden while nothing is wrong

private:
    double m_minimum;
    double m_maximum;
    std::optional<double> m_value;
};

// The save dialog of an export. The name typed is the name written, quotes and runs of
// spaces included (Qt's own dialog would read « a "b" c » as a list of names and keep
// "b"); `suffix` is added to a name without a dot. A file that `refusal` turns down (it
// returns the reason) is told in a message and the dialog stays open.
class ExportFileDialog : public QFileDialog {
public:
    ExportFileDialog(QWidget *parent, const QString &filter, const QString &suffix, const QString &directory,
                     std::function<QString(const QString &path)> refusal);
    // The file chosen, once the dialog was accepted.
    QString chosen() const { return m_chosen; }
    void accept() override;

private:
    // The file the name in the name box stands for; empty when the box is empty.
    QString typedPath() const;

    QString m_suffix;
    std::function<QString(const QString &)> m_refusal;
    QString m_chosen;
};

} // namespace vorane::ui
