#pragma once
// One row of table Books: one book project.
#include <QString>
#include <QVariant>
#include <array>

namespace qs {

inline constexpr int kMaxChapters = 99;

struct ProjectRecord {
    qint64 id = 0;          // the table's first column; never copied, never shown
    qint64 changeCount = 0; // the row's change counter when it was read
    QString projectName;
    QString title, subtitle, author, edition, publicationDate, isbn10, isbn13, uuid, copyright;
    QString publisher, publisherNote, authorNote;
    // The type as stored: the store knows no types. Projects parse it when they read a row
    // (storedProjectType in project/projecttype.h) and refuse a text that names none.
    QString projectType;
    QString header, frontMatter, endMatter;
    std::array<QString, kMaxChapters + 1> chapters; // [1]..[99]; [0] unused
    QString htmlFileName, pdfFileName;
    bool blankPageBeforeChap1 = false, showContents = false, showHeaderText = false;
    QString frontMatterTextAlign, endMatterTextAlign, chapterTitleAlign;
    QString trimSize, fontName;
    QVariant titleFontSize, authorFontSize, chapterTitleFontSize, fontSize, chapterBlankLines;
    bool spaceChapters = false;
    QString buffer;
    QString language;    // BCP 47 ("en", "en-GB", "de"); empty in a database that lacks the column
    QString epubVersion; // "3" or "2.0.1"
    QString accessibilitySummary, accessibilityCertifier;

    // The last chapter: the one before the first empty chapter, searching from 1 (0 when chapter 1 is empty).
    int lastChapter() const {
        for (int n = 1; n <= kMaxChapters; ++n)
            if (chapters[n].isEmpty())
                return n - 1;
        return kMaxChapters;
    }
};

} // namespace qs
