#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace screens {

// The preview window of one screenshot file: the image as large as the window
// allows, its name in the title. It opens transient for the library window,
// centred over it and inside the screen's free area, and keeps out of task
// lists. Space and Escape close it; the arrow keys ask for the neighbouring
// screenshot. The file is decoded off the main thread.
class QuickLookWindow : public QWidget {
    Q_OBJECT

public:
    explicit QuickLookWindow(QWidget *parent = nullptr);
    ~QuickLookWindow() override;

    // Shows the file (loading it anew when it changed).
    void showFile(const QUrl &file);
    const QUrl &file() const { return m_file; }
    bool isLoaded() const { return m_loaded; }
    const QImage &image() const { return m_image; }

Q_SIGNALS:
    // The user closed the window (Space, Escape or the window's close button).
    void closedByUser();
    // An arrow key: -1 for the previous screenshot, 1 for the next.
    void stepRequested(int delta);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QUrl m_file;
    QImage m_image;
    bool m_loaded = false;
    bool m_closingByCode = false;
    // When Space or Escape last went up, in the window system's time.
    quint64 m_lastRelease = 0;
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);

public:
    // Hides the window without reporting a user close.
    void dismiss();
};

} // namespace screens
