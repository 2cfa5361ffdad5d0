// make_manuscripts FOLDER: writes the benchmark inputs: the generated manuscripts (about 1 MB
// and 8 MB, 99 chapters) in UTF-8 and in Windows-1252, the same texts as Markdown for other
// converters, and a small cover picture (cover.jpg) for the e-book builds.
#include "manuscriptgen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: make_manuscripts FOLDER\n";
        return 2;
    }
    QDir dir(args[1]);
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    for (const int mb : {1, 8}) {
        const QString text = qs::bench::makeManuscript(qint64(mb) * 1024 * 1024);
        const QList<QPair<QString, QByteArray>> files{
            {QStringLiteral("manuscript-%1mb-utf8.txt").arg(mb), text.toUtf8()},
            {QStringLiteral("manuscript-%1mb-cp1252.txt").arg(mb), qs::bench::toWindows1252Lossy(text)},
            {QStringLiteral("manuscript-%1mb.md").arg(mb), qs::bench::toMarkdown(text).toUtf8()}};
        for (const auto& [name, bytes] : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 1;
            QTextStream(stdout) << f.fileName() << ' ' << bytes.size() << " bytes\n";
        }
    }
    QImage cover(600, 900, QImage::Format_RGB32);
    cover.fill(QColor(40, 90, 60));
    if (!cover.save(dir.filePath(QStringLiteral("cover.jpg")), "JPG", 85))
        return 1;
    QTextStream(stdout) << dir.filePath(QStringLiteral("cover.jpg")) << '\n';
    return 0;
}
