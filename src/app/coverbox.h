#pragma once
// The cover box of the Project Info tab: a framed picture stretched to fill the box, with a
// placeholder until a project is loaded. Double-clicking it asks for a new cover.
#include <QFrame>
#include <QPixmap>

namespace qs {

class CoverBox : public QFrame {
    Q_OBJECT
public:
    explicit CoverBox(QWidget* parent = nullptr);

    // Shows the picture file; false (box cleared) when it cannot be read as a picture.
    bool showFile(const QString& path);
    void clear();
    bool hasPicture() const { return !m_picture.isNull(); }
    QString file() const { return m_file; }
    QSize sizeHint() const override { return {210, 300}; }

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    QString m_file;
    bool m_placeholder = true;
};

} // namespace qs
