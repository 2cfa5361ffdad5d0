// make_manuscripts FOLDER: writes the benchmark manuscripts (about 1 MB and 8 MB, 99 chapters)
// in UTF-8 and in Windows-1252, for trying the import by hand.
#include "manuscriptgen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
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
            {QStringLiteral("manuscript-%1mb-cp1252.txt").arg(mb), qs::bench::toWindows1252Lossy(text)}};
        for (const auto& [name, bytes] : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 1;
            QTextStream(stdout) << f.fileName() << ' ' << bytes.size() << " bytes\n";
        }
    }
    return 0;
}
