// The main menu: new grid, open grid, word search, dictionary, quit.
#pragma once

#include <QWidget>

#include <array>

class QFrame;
class QLabel;

namespace vorane {
namespace ui {
class ImageButton;
class OneShot;
} // namespace ui

class frmMenu : public QWidget {
    Q_OBJECT
public:
    frmMenu();

    // The menu entries, 1..5 (index 0 unused): the pictures, and their captions, a click
    // on which is a click on the picture.
    std::array<ui::ImageButton *, 6> Image{};
    std::array<ui::ImageButton *, 6> Label{};
    QFrame *Frame1 = nullptr;
    QFrame *Frame2 = nullptr;
    QLabel *Dir1 = nullptr;
    ui::OneShot *Timer1 = nullptr;

    void newGrid();
    void openGrid();
    // Opens the grid file at `path` in the grid window, as Open does once a file is chosen;
    // false (told) when it could not be opened.
    bool openPath(const QString &path);
    void wordSearch();
    void dictionary();
    void quit();

protected:
    // A close request from the window system quits, as the menu's own way out does.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTitleBlock();
    void buildEntries();
    void clickFeedback(int image);
    void removeBorders();
};

} // namespace vorane
