#include "pdflayout.h"

#include <QDir>
#include <QFileInfo>
#include <QtGui/QImage> // named as poppler-qt6.h names it: the core is not compiled against QtGui

#include <poppler-qt6.h>

#include <cmath>
#include <memory>

namespace qs::print {

namespace {

// A page without text can still carry a picture or a drawn rule. poppler's Qt interface lists no
// images, so the page is drawn small and any mark left on the white paper counts. Antialiasing
// keeps a hairline or a tiny picture from falling between the pixels.
bool pageHasMarks(const Poppler::Page& page) {
    const QImage image = page.renderToImage(36.0, 36.0).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return true; // what cannot be seen is not called empty
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) != 0x00FFFFFFu)
                return true;
    }
    return false;
}

PdfLayout readDocument(Poppler::Document* document, const QString& unreadable) {
    PdfLayout layout;
    if (!document) {
        layout.error = unreadable;
        return layout;
    }
    if (document->isLocked()) {
        layout.error = unreadable + QStringLiteral(" It is protected by a password.");
        return layout;
    }
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);

    layout.pageCount = document->numPages();
    for (int i = 0; i < layout.pageCount; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page) {
            layout = PdfLayout{};
            layout.error = unreadable + QStringLiteral(" Page %1 could not be read.").arg(i + 1);
            return layout;
        }
        layout.pageSizes.append(page->pageSizeF());
        layout.blankPages.append(page->text(QRectF()).trimmed().isEmpty() && !pageHasMarks(*page));
    }

    for (const Poppler::OutlineItem& item : document->outline()) {
        PdfOutlineEntry entry;
        entry.title = item.name();
        if (const auto destination = item.destination())
            entry.page = destination->pageNumber();
        layout.outline.append(entry);
    }

    for (const Poppler::FontInfo& font : document->fonts())
        layout.fonts.append(PdfFont{font.name(), font.isEmbedded()});
    return layout;
}

bool isPdfWhiteSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isPdfDelimiter(char c) {
    return isPdfWhiteSpace(c) || c == '[' || c == ']' || c == '(' || c == ')' || c == '<' || c == '>' ||
           c == '{' || c == '}' || c == '/' || c == '%';
}

struct NumberToken {
    qsizetype start = 0;
    qsizetype length = 0;
    double value = 0;
};

// A PDF number (an integer or a real such as -.5 or 4.) starting at `pos`.
bool readNumber(const QByteArray& data, qsizetype pos, NumberToken& token) {
    qsizetype end = pos;
    if (end < data.size() && (data[end] == '+' || data[end] == '-'))
        ++end;
    bool digits = false, point = false;
    for (; end < data.size(); ++end) {
        const char c = data[end];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits || (end < data.size() && !isPdfDelimiter(data[end])))
        return false;
    bool ok = false;
    token.value = data.mid(pos, end - pos).toDouble(&ok);
    token.start = pos;
    token.length = end - pos;
    return ok;
}

qsizetype skipWhiteSpace(const QByteArray& data, qsizetype pos) {
    while (pos < data.size() && isPdfWhiteSpace(data[pos]))
        ++pos;
    return pos;
}

// `value` written in exactly `length` bytes, or empty when it needs more. Six decimals are far
// below what a printer measures; zeros after the point fill the rest, which a reader takes as the
// same number.
QByteArray numberInLength(double value, qsizetype length) {
    QByteArray text = QByteArray::number(value, 'f', 6);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    if (text == "-0")
        text = "0";
    if (text.size() > length)
        return {};
    if (text.size() < length && !text.contains('.'))
        text.append('.');
    while (text.size() < length)
        text.append('0');
    return text;
}

} // namespace

PdfLayout readPdfLayout(const QByteArray& pdf) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    return readDocument(document.get(), QStringLiteral("The PDF could not be read."));
}

PdfLayout readPdfLayout(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        PdfLayout layout;
        layout.error = QStringLiteral("The PDF %1 was not found.").arg(QDir::toNativeSeparators(path));
        return layout;
    }
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    return readDocument(document.get(),
                        QStringLiteral("The PDF %1 could not be read.").arg(QDir::toNativeSeparators(path)));
}

int fitPageBoxesToTrim(QByteArray& pdf, QSizeF trimPoints, double tolerance) {
    static const QByteArray boxNames[] = {"/MediaBox", "/CropBox", "/TrimBox", "/BleedBox", "/ArtBox"};
    // Changes go to a copy, so that a box that cannot be rewritten leaves the caller's data whole.
    QByteArray fitted = pdf;
    int changed = 0;
    for (const QByteArray& name : boxNames) {
        for (qsizetype at = fitted.indexOf(name); at >= 0; at = fitted.indexOf(name, at + name.size())) {
            qsizetype pos = at + name.size();
            if (pos < fitted.size() && !isPdfDelimiter(fitted[pos]))
                continue; // a longer name that begins the same way
            pos = skipWhiteSpace(fitted, pos);
            if (pos >= fitted.size() || fitted[pos] != '[')
                continue; // an indirect box or no box at all: nothing written in place here
            ++pos;
            NumberToken corner[4];
            bool complete = true;
            for (NumberToken& number : corner) {
                pos = skipWhiteSpace(fitted, pos);
                if (!readNumber(fitted, pos, number)) {
                    complete = false;
                    break;
                }
                pos = number.start + number.length;
            }
            pos = skipWhiteSpace(fitted, pos);
            if (!complete || pos >= fitted.size() || fitted[pos] != ']')
                continue;
            const double width = corner[2].value - corner[0].value;
            const double height = corner[3].value - corner[1].value;
            if (width <= 0 || height <= 0 || std::abs(width - trimPoints.width()) > tolerance ||
                std::abs(height - trimPoints.height()) > tolerance)
                continue;
            const struct {
                const NumberToken& token;
                double target;
            } ends[] = {{corner[2], corner[0].value + trimPoints.width()},
                        {corner[3], corner[1].value + trimPoints.height()}};
            bool boxChanged = false;
            for (const auto& end : ends) {
                if (std::abs(end.token.value - end.target) < 1e-9)
                    continue;
                const QByteArray text = numberInLength(end.target, end.token.length);
                if (text.isEmpty())
                    return -1;
                fitted.replace(end.token.start, end.token.length, text);
                boxChanged = true;
            }
            if (boxChanged)
                ++changed;
        }
    }
    pdf = fitted;
    return changed;
}

} // namespace qs::print
