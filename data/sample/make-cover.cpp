// Paints the sample story's cover: a night sky over the roofs of an old manor house, a pale
// figure at one window, the title and the author. Run by make-cover.sh; the JPEG it writes is
// committed, so the program is only needed when the design changes.
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 2560;

// The fonts are loaded from their files so that the cover never depends on what fontconfig
// would substitute on the machine that paints it.
QString loadFamily(const QString& file) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

void paintSky(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(10, 14, 32));
    sky.setColorAt(0.55, QColor(28, 40, 74));
    sky.setColorAt(1.0, QColor(12, 16, 28));
    p.fillRect(0, 0, kWidth, kHeight, sky);

    // The moon, with a soft halo.
    const QPointF moon(1150, 940);
    QRadialGradient halo(moon, 420);
    halo.setColorAt(0.0, QColor(240, 236, 210, 120));
    halo.setColorAt(1.0, QColor(240, 236, 210, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(moon, 420, 420);
    p.setBrush(QColor(244, 240, 220));
    p.drawEllipse(moon, 170, 170);

    // A few stars on a fixed pattern.
    p.setBrush(QColor(230, 230, 240, 200));
    for (int i = 0; i < 60; ++i) {
        const int x = (i * 389 + 97) % kWidth;
        const int y = (i * 233 + 41) % 1300;
        const qreal r = 2 + (i % 3);
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

void paintHouse(QPainter& p) {
    const QColor stone(8, 10, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(stone);
    QPainterPath house;
    const int ground = 2000;
    // Main hall with a steep roof, two towers and chimneys.
    house.addRect(300, 1500, 1000, ground - 1500);
    QPolygonF roof;
    roof << QPointF(260, 1500) << QPointF(800, 1180) << QPointF(1340, 1500);
    house.addPolygon(roof);
    house.addRect(180, 1250, 220, ground - 1250);
    QPolygonF left;
    left << QPointF(160, 1250) << QPointF(290, 1050) << QPointF(420, 1250);
    house.addPolygon(left);
    house.addRect(1200, 1330, 240, ground - 1330);
    QPolygonF right;
    right << QPointF(1180, 1330) << QPointF(1320, 1120) << QPointF(1460, 1330);
    house.addPolygon(right);
    house.addRect(560, 1220, 50, 120);
    house.addRect(990, 1220, 50, 120);
    house.addRect(0, ground, kWidth, kHeight - ground);
    p.drawPath(house.simplified());

    // Lit windows, and one with a pale figure in it.
    p.setBrush(QColor(214, 170, 80));
    const int windows[][2] = {{420, 1600}, {560, 1600}, {980, 1600}, {1120, 1600}, {240, 1400}, {1280, 1480}};
    for (const auto& w : windows)
        p.drawRoundedRect(QRectF(w[0], w[1], 70, 120), 30, 30);
    p.setBrush(QColor(200, 225, 230));
    p.drawRoundedRect(QRectF(760, 1560, 80, 150), 36, 36);
    p.setBrush(QColor(120, 150, 160));
    p.drawEllipse(QPointF(800, 1605), 16, 18);
    p.drawRoundedRect(QRectF(784, 1622, 32, 70), 12, 12);
}

void paintText(QPainter& p, const QString& serif, const QString& serifItalic) {
    p.setPen(QColor(236, 228, 200));
    QFont title(serif);
    title.setPixelSize(165);
    p.setFont(title);
    p.drawText(QRect(0, 170, kWidth, 230), Qt::AlignCenter, QStringLiteral("The Canterville"));
    p.drawText(QRect(0, 370, kWidth, 230), Qt::AlignCenter, QStringLiteral("Ghost"));

    QFont author(serifItalic);
    author.setPixelSize(120);
    p.setFont(author);
    p.drawText(QRect(0, 2170, kWidth, 200), Qt::AlignCenter, QStringLiteral("Oscar Wilde"));

    p.setPen(QPen(QColor(236, 228, 200, 160), 4));
    p.drawLine(500, 2150, 1100, 2150);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString serif = loadFamily(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
    const QString italic =
        loadFamily(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf"));
    if (serif.isEmpty() || italic.isEmpty())
        return 3;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintSky(p);
    paintHouse(p);
    paintText(p, serif, italic);
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "JPEG", 80) ? 0 : 1;
}
