/*
 * Defines the column names and the CREATE statements for the book database, which is either a
 * SQLite file or a PostgreSQL server, and for the local database. booksColumns gives the full
 * Books column order. sqlTypeOfBooksColumn picks a type by column name, and addedBooksColumns
 * replaces the whole definition of the columns added later. The two Books DDL builders walk the
 * list from its second entry: each writes ID itself, then appends ChangeCount, which is not in the
 * list. templateColumns supplies the first columns of Settings. quoteIdentifier wraps names in
 * SQLite's square brackets.
 */
#include "schema.h"

namespace qs::schema {

const QStringList& booksColumns() {
    // Built once, on the first call, by a lambda run at once; the reference returned stays valid
    // for the whole run. The list has 17 leading columns, 99 chapter columns and 22 trailing
    // columns: 138 in all.
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("ID"),
                      QStringLiteral("ProjectName"),
                      QStringLiteral("Title"),
                      QStringLiteral("Subtitle"),
                      QStringLiteral("Author"),
                      QStringLiteral("Edition"),
                      QStringLiteral("Publication Date"),
                      QStringLiteral("ISBN10"),
                      QStringLiteral("ISBN13"),
                      QStringLiteral("UUID"),
                      QStringLiteral("Copyright"),
                      QStringLiteral("Publisher"),
                      QStringLiteral("Publisher Note"),
                      QStringLiteral("Author Note"),
                      QStringLiteral("ProjectType"),
                      QStringLiteral("Header"),
                      QStringLiteral("Front Matter")};
        // 99 matches kMaxChapters in projectrecord.h, so the chapter columns run from Chapter1 to
        // Chapter99.
        for (int n = 1; n <= 99; ++n)
            c << chapterColumn(n);
        c << QStringLiteral("End Matter") << QStringLiteral("HTML File Name")
          << QStringLiteral("PDF File Name") << QStringLiteral("BlankPageBeforeChap1")
          << QStringLiteral("ShowContents") << QStringLiteral("ShowHeaderText")
          << QStringLiteral("FrontMatterTextAlign") << QStringLiteral("EndMatterTextAlign")
          << QStringLiteral("ChapterTitleAlign") << QStringLiteral("TrimSize") << QStringLiteral("FontName")
          << QStringLiteral("Title FontSize") << QStringLiteral("Author FontSize")
          << QStringLiteral("Chapter Title FontSize") << QStringLiteral("FontSize")
          << QStringLiteral("ChapterBlankLines") << QStringLiteral("SpaceChapters")
          << QStringLiteral("Buffer") << QStringLiteral("Language") << QStringLiteral("ePUB Version")
          << QStringLiteral("Accessibility Summary") << QStringLiteral("Accessibility Certifier");
        return c;
    }();
    return columns;
}

// The names must match entries of booksColumns exactly, since both DDL builders find them by
// equality. A default also fills rows that existed before a column was added by ALTER TABLE.
const QList<AddedColumn>& addedBooksColumns() {
    // A project stored before these columns existed was written in English as an ePUB 2.0.1 book,
    // and keeps being built that way until the author chooses otherwise.
    static const QList<AddedColumn> columns{
        {QStringLiteral("Language"), QStringLiteral("TEXT DEFAULT 'en'")},
        {QStringLiteral("ePUB Version"), QStringLiteral("TEXT DEFAULT '2.0.1'")},
        {QStringLiteral("Accessibility Summary"), QStringLiteral("TEXT")},
        {QStringLiteral("Accessibility Certifier"), QStringLiteral("TEXT")},
    };
    return columns;
}

// ChangeCount is kept out of booksColumns, so it is never read as project data. Each DDL builder
// adds it as the last column, starting at 0.
QString changeCountColumn() {
    return QStringLiteral("ChangeCount");
}

// chapterColumn(7) gives "Chapter7", with no padding.
QString chapterColumn(int n) {
    return QStringLiteral("Chapter") + QString::number(n);
}

const QStringList& templateColumns() {
    static const QStringList columns{
        QStringLiteral("Kindle Style Sheet"), QStringLiteral("ePUB Style Sheet"),
        QStringLiteral("ePUB Content OPF"),   QStringLiteral("ePUB toc"),
        QStringLiteral("ePUB Cover Page"),    QStringLiteral("ePUB Title Page"),
        QStringLiteral("ePUB Content Pages"), QStringLiteral("ePUB3 Content OPF"),
        QStringLiteral("ePUB3 Navigation")};
    return columns;
}

namespace {

// The type is chosen by exact name: SpaceChapters is BOOLEAN, the eight listed number columns are
// INTEGER, and everything else is TEXT, ID included, which is why booksColumnIsText tests ID on
// its own.
QString sqlTypeOfBooksColumn(const QString& c) {
    static const QStringList integers{QStringLiteral("BlankPageBeforeChap1"),
                                      QStringLiteral("ShowContents"),
                                      QStringLiteral("ShowHeaderText"),
                                      QStringLiteral("Title FontSize"),
                                      QStringLiteral("Author FontSize"),
                                      QStringLiteral("Chapter Title FontSize"),
                                      QStringLiteral("FontSize"),
                                      QStringLiteral("ChapterBlankLines")};
    if (c == QLatin1String("SpaceChapters"))
        return QStringLiteral("BOOLEAN");
    if (integers.contains(c))
        return QStringLiteral("INTEGER");
    return QStringLiteral("TEXT");
}

} // namespace

// "Title" gives true, while "FontSize", "SpaceChapters" and "ID" give false. A name that is not a
// Books column at all also gives true.
bool booksColumnIsText(const QString& column) {
    return column != QLatin1String("ID") && sqlTypeOfBooksColumn(column) == QLatin1String("TEXT");
}

// Gives a single CREATE statement, run only when table Books does not already exist.
QStringList booksDatabaseDdl() {
    QStringList cols;
    const QStringList& all = booksColumns();
    // ID is written here by hand, so the loop starts at index 1 and skips it.
    cols << QStringLiteral("[ID] INTEGER PRIMARY KEY AUTOINCREMENT");
    for (qsizetype i = 1; i < all.size(); ++i) {
        QString def = quoteIdentifier(all[i]) + QLatin1Char(' ') + sqlTypeOfBooksColumn(all[i]);
        // Under NOCASE, "My Book" and "my book" cannot both be stored; SQLite folds only the
        // letters A to Z.
        if (all[i] == QLatin1String("ProjectName"))
            def += QStringLiteral(" NOT NULL UNIQUE COLLATE NOCASE");
        // A later column's definition replaces the whole entry: "[Language] TEXT DEFAULT 'en'".
        for (const AddedColumn& added : addedBooksColumns()) {
            if (added.name == all[i])
                def = quoteIdentifier(all[i]) + QLatin1Char(' ') + added.definition;
        }
        cols << def;
    }
    cols << quoteIdentifier(changeCountColumn()) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS [Books] (") + cols.join(QStringLiteral(", ")) +
            QLatin1Char(')')};
}

// PostgreSQL quotes names in double quotes and has no NOCASE collation. A unique index on the name
// with A to Z turned into lower case gives the same rule as SQLite: "Book" and "BOOK" clash.
QStringList serverBooksDdl() {
    const auto quoted = [](const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); };
    QStringList cols;
    const QStringList& all = booksColumns();
    // BIGINT, where SQLite's INTEGER is already 64-bit.
    cols << QStringLiteral("\"ID\" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    for (qsizetype i = 1; i < all.size(); ++i) {
        // SQLite's BOOLEAN is a number column too: it keeps whatever number was stored.
        QString def = quoted(all[i]) +
                      (booksColumnIsText(all[i]) ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
        if (all[i] == QLatin1String("ProjectName"))
            def += QStringLiteral(" NOT NULL");
        for (const AddedColumn& added : addedBooksColumns()) {
            if (added.name == all[i])
                def = quoted(all[i]) + QLatin1Char(' ') + added.definition;
        }
        cols << def;
    }
    // ChangeCount is BIGINT here, to hold the same range as SQLite's INTEGER.
    cols << quoted(changeCountColumn()) + QStringLiteral(" BIGINT NOT NULL DEFAULT 0");
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS \"Books\" (") + cols.join(QStringLiteral(", ")) +
                QLatin1Char(')'),
            QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS \"Books_ProjectName_nocase\" ON \"Books\" "
                           "(translate(\"ProjectName\", 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
                           "'abcdefghijklmnopqrstuvwxyz'))")};
}

// The Settings table gets the nine template columns, in templateColumns order, followed by six
// more columns.
QStringList localDatabaseDdl() {
    QStringList settingsCols;
    for (const QString& t : templateColumns())
        settingsCols << quoteIdentifier(t) + QStringLiteral(" TEXT");
    settingsCols << QStringLiteral("[Kindle Previewer] TEXT") << QStringLiteral("[Adobe Previewer] TEXT")
                 << QStringLiteral("[DefaultImageWidthPct] INTEGER") << QStringLiteral("[ResourcesUrl] TEXT")
                 << QStringLiteral("[UuidGeneratorUrl] TEXT") << QStringLiteral("[ValidatorUrl] TEXT");
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS [Settings] (") + settingsCols.join(QStringLiteral(", ")) +
            QLatin1Char(')'),
        QStringLiteral("CREATE TABLE IF NOT EXISTS [HTML Tags] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "[Control Name] TEXT COLLATE NOCASE, [Tag Name] TEXT, [Tag] TEXT, [End Tag] TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS [Print Settings] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "[TrimSize] TEXT, [PageWidth] REAL, [PageLength] REAL, [TopMargin] REAL, "
                       "[BottomMargin] REAL, [LeftMargin] REAL, [RightMargin] REAL, [HeaderDistance] REAL, "
                       "[FooterDistance] REAL, [Gutter] REAL, [MirrorMargins] BOOLEAN)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS [Font List] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "[Font Name] TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS [CurrentProject] ([ProjectName] TEXT)"),
        // The link of table Books to the book database: re-created at every start.
        QStringLiteral("CREATE TABLE IF NOT EXISTS [Links] ([Name] TEXT PRIMARY KEY, [SourceTable] TEXT, "
                       "[Connect] TEXT)"),
    };
}

// Strips one outer pair of brackets, so "Title" and "[Title]" both give "[Title]". A name that is
// empty, holds ']' or holds NUL gives the empty text, as do "[]" and "a]b".
QString quoteIdentifier(const QString& name) {
    QString n = name;
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')) && n.size() >= 2)
        n = n.mid(1, n.size() - 2);
    if (n.isEmpty() || n.contains(QLatin1Char(']')) || n.contains(QChar(0)))
        return {};
    return QLatin1Char('[') + n + QLatin1Char(']');
}

} // namespace qs::schema
