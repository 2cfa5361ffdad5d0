/*
 * Draws a framed cover picture stretched over the contents area or, when there is none, a
 * placeholder text, and reports left double-clicks as doubleClicked. Both showFile and clear end
 * the first placeholder state, so from then on an empty box shows the no-cover hint instead of the
 * program name.
 */
#include "coverbox.h"
#include "store/appinfo.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace qs {

CoverBox::CoverBox(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
    setMinimumSize(140, 200);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setToolTip(QStringLiteral("Double-click to add cover image from file"));
}

bool CoverBox::showFile(const QString& path) {
    m_placeholder = false;
    QImageReader reader(path);
    const QImage image = reader.read();
    // A failed read leaves both the picture and the path empty, so file() never names an
    // unreadable file.
    m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    m_file = m_picture.isNull() ? QString() : path;
    update();
    return !m_picture.isNull();
}

void CoverBox::clear() {
    m_placeholder = false;
    m_picture = QPixmap();
    m_file.clear();
    update();
}

void CoverBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect();
    if (!m_picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(area, m_picture); // stretched to the whole box, as the cover is meant to be seen
        return;
    }
    // Without a picture the box is filled with the base colour and lettered in the placeholder
    // colour.
    p.fillRect(area, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::PlaceholderText));
    const QString text =
        m_placeholder ? programName() : QStringLiteral("No cover image\n\nDouble-click to add\na JPEG cover");
    p.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void CoverBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button counts; other double-clicks are ignored.
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace qs
