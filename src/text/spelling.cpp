/*
 * Finds the words of XHTML text that a spell checker should see, chooses a Hunspell dictionary for
 * a language tag, and checks words against it. wordsToCheck turns a line's markup tokens into
 * units, one for each text character and one for each character reference, so a word can run on
 * through a reference to a letter; the spans it returns are in the line's own positions, and
 * wordText turns a span back into plain characters. chooseDictionary reduces a tag to a language
 * and a region and searches the folders in a fixed order of file names. SpellChecker::open must
 * succeed before spell, suggestions or addWord reach Hunspell; the checker converts words to and
 * from the dictionary's declared encoding and caches each word's verdict.
 */
#include "spelling.h"

#include "text/charrefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

namespace qs {

namespace {

// Named references that stand for a letter or an apostrophe, the ones a word can hold; any other
// reference ends a word.
struct NamedLetter {
    const char16_t* name;
    char32_t code;
};
// referenceCharacter searches this table one entry at a time. A named reference not listed here
// gives 0, which isWordCharacter rejects, so that reference separates words.
constexpr NamedLetter kNamedLetters[] = {
    {u"AElig", 198},  {u"Aacute", 193}, {u"Acirc", 194},  {u"Agrave", 192},   {u"Aring", 197},
    {u"Atilde", 195}, {u"Auml", 196},   {u"Ccedil", 199}, {u"ETH", 208},      {u"Eacute", 201},
    {u"Ecirc", 202},  {u"Egrave", 200}, {u"Euml", 203},   {u"Iacute", 205},   {u"Icirc", 206},
    {u"Igrave", 204}, {u"Iuml", 207},   {u"Ntilde", 209}, {u"Oacute", 211},   {u"Ocirc", 212},
    {u"Ograve", 210}, {u"Oslash", 216}, {u"Otilde", 213}, {u"Ouml", 214},     {u"THORN", 222},
    {u"Uacute", 218}, {u"Ucirc", 219},  {u"Ugrave", 217}, {u"Uuml", 220},     {u"Yacute", 221},
    {u"aacute", 225}, {u"acirc", 226},  {u"aelig", 230},  {u"agrave", 224},   {u"aring", 229},
    {u"atilde", 227}, {u"auml", 228},   {u"ccedil", 231}, {u"eacute", 233},   {u"ecirc", 234},
    {u"egrave", 232}, {u"eth", 240},    {u"euml", 235},   {u"iacute", 237},   {u"icirc", 238},
    {u"igrave", 236}, {u"iuml", 239},   {u"ntilde", 241}, {u"oacute", 243},   {u"ocirc", 244},
    {u"ograve", 242}, {u"oslash", 248}, {u"otilde", 245}, {u"ouml", 246},     {u"szlig", 223},
    {u"thorn", 254},  {u"uacute", 250}, {u"ucirc", 251},  {u"ugrave", 249},   {u"uuml", 252},
    {u"yacute", 253}, {u"yuml", 255},   {u"OElig", 338},  {u"oelig", 339},    {u"Scaron", 352},
    {u"scaron", 353}, {u"Yuml", 376},   {u"apos", 39},    {u"rsquo", 0x2019},
};

// The character a reference (including its & and ;) stands for; 0 when it is none we read.
char32_t referenceCharacter(QStringView ref) {
    // Drops the leading '&' and the trailing ';', so "&eacute;" is looked up as "eacute".
    const QStringView body = ref.mid(1, ref.size() - 2);
    if (body.startsWith(u'#'))
        return numericReference(body);
    for (const NamedLetter& n : kNamedLetters)
        if (body == QStringView(n.name))
            return n.code;
    return 0;
}

bool isApostrophe(char32_t c) {
    // The straight apostrophe and the two other code points that dictionaryForm also turns into
    // it.
    return c == U'\'' || c == 0x2019 || c == 0x02BC;
}

bool isWordCharacter(char32_t c) {
    // Marks count, so combining accents stay inside a word; apostrophes are handled apart by the
    // caller.
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// One character of the author's text: a character of the line or a reference read as one.
struct Unit {
    // For a unit from the line, `start` and `length` are its position; a reference unit covers the
    // whole reference, and a separator has length 0.
    int start;
    int length;
    char32_t code;
    // True only for a character typed in the line, false for a reference or a separator.
    bool literal;
};

// Web and mail addresses are not words: from a word's first character to the next space or tag,
// an address holds "://" or "@", or begins with "www.".
int addressEnd(QStringView line, int start) {
    // Returns the end of the run when it is an address, or `start` itself, which the caller reads
    // as no address. The run is read from the raw line, across tokens, up to a space, '<' or '"'.
    int end = start;
    while (end < line.size() && !line[end].isSpace() && line[end] != u'<' && line[end] != u'"')
        ++end;
    const QStringView run = line.mid(start, end - start);
    const bool address =
        run.contains(u"://") || run.contains(u'@') || run.startsWith(u"www.", Qt::CaseInsensitive);
    return address ? end : start;
}

} // namespace

QList<WordSpan> wordsToCheck(QStringView line, const QList<MarkupToken>& tokens) {
    // The text is read as units so that a word runs on through a reference to a letter.
    std::vector<Unit> units;
    units.reserve(size_t(line.size()));
    // A unit with code 0 and no width, put wherever markup stands, so that no word runs across a
    // tag or a comment.
    const auto separator = [&units](int at) { units.push_back({at, 0, 0, false}); };
    for (const MarkupToken& t : tokens) {
        if (t.part == MarkupPart::Text) {
            for (int i = t.start; i < t.start + t.length;) {
                char32_t c = line[i].unicode();
                int width = 1;
                // Surrogates pair only within the same text token; a lone surrogate becomes a unit
                // of its own.
                if (line[i].isHighSurrogate() && i + 1 < t.start + t.length && line[i + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(line[i], line[i + 1]);
                    width = 2;
                }
                units.push_back({i, width, c, true});
                i += width;
            }
        } else if (t.part == MarkupPart::CharacterReference) {
            units.push_back({t.start, t.length, referenceCharacter(line.mid(t.start, t.length)), false});
        } else {
            // Tag brackets, names, attributes and comments each separate words.
            separator(t.start);
        }
    }
    separator(int(line.size()));

    QList<WordSpan> words;
    // Units that start before this position lie inside an address already found and are skipped.
    int skipUntil = 0;
    const size_t n = units.size();
    for (size_t i = 0; i < n;) {
        if (!isWordCharacter(units[i].code) || units[i].start < skipUntil) {
            ++i;
            continue;
        }
        // Address detection starts only at a typed character, never at a reference.
        if (units[i].literal) {
            const int end = addressEnd(line, units[i].start);
            if (end > units[i].start) {
                skipUntil = end;
                // `i` is not moved: the next pass skips this unit because it now lies before
                // skipUntil.
                continue;
            }
        }
        const size_t first = i;
        bool digit = false;
        bool literal = false;
        size_t last = i;
        while (i < n) {
            const char32_t c = units[i].code;
            if (isWordCharacter(c)) {
                digit = digit || QChar::isDigit(c);
                literal = literal || units[i].literal;
                last = i++;
            } else if (isApostrophe(c) && i + 1 < n && isWordCharacter(units[i + 1].code)) {
                ++i; // inside the word: don't, o’clock
            } else {
                break;
            }
        }
        // Numbers (1984, 3rd) are not spelt, nor is a reference standing alone.
        if (!digit && literal)
            words.append({units[first].start, units[last].start + units[last].length - units[first].start});
    }
    return words;
}

QList<WordSpan> wordsToCheck(QStringView line, LineState& state) {
    return wordsToCheck(line, markupTokens(line, state));
}

// Splits on "\n", drops a "\r" before it, and carries the markup state from line to line; the
// returned starts are offsets into the whole text.
QList<WordSpan> wordsToCheckInText(QStringView text) {
    QList<WordSpan> words;
    LineState state = LineState::Text;
    qsizetype start = 0;
    // `<=` reads the part after a final "\n" as a last, empty line, and reads an empty text once.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        for (const WordSpan& w : wordsToCheck(line, state))
            words.append({int(start) + w.start, w.length});
        start = end + 1;
    }
    return words;
}

QString wordText(QStringView line, WordSpan word) {
    const QStringView raw = line.mid(word.start, word.length);
    // Without an '&' the span holds no reference and is returned as written.
    if (!raw.contains(u'&'))
        return raw.toString();
    QString text;
    LineState state = LineState::Text;
    // The span holds only text and references, so tokenizing it from the Text state gives those
    // two kinds back. A reference that gives 0 is kept as written.
    for (const MarkupToken& t : markupTokens(raw, state)) {
        const QStringView part = raw.mid(t.start, t.length);
        if (t.part == MarkupPart::CharacterReference) {
            const char32_t c = referenceCharacter(part);
            text += c ? QString::fromUcs4(&c, 1) : part.toString();
        } else {
            text += part;
        }
    }
    return text;
}

// --- Dictionaries ---

QStringList systemDictionaryFolders() {
    // QS_HUNSPELL_PATH holds colon-separated folders, and empty entries are dropped. When it is
    // unset or empty, the one default folder is used.
    const QString path = qEnvironmentVariable("QS_HUNSPELL_PATH");
    if (!path.isEmpty())
        return path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return {QStringLiteral("/usr/share/hunspell")};
}

namespace {

// A language without an entry gives an empty region, and dictionaryOf then tries no usual-region
// name.
QString usualRegion(const QString& language) {
    static const QHash<QString, QString> usual{
        {QStringLiteral("en"), QStringLiteral("US")}, {QStringLiteral("de"), QStringLiteral("DE")},
        {QStringLiteral("fr"), QStringLiteral("FR")}, {QStringLiteral("es"), QStringLiteral("ES")},
        {QStringLiteral("it"), QStringLiteral("IT")}, {QStringLiteral("pt"), QStringLiteral("PT")},
        {QStringLiteral("nl"), QStringLiteral("NL")}, {QStringLiteral("sv"), QStringLiteral("SE")},
        {QStringLiteral("da"), QStringLiteral("DK")}, {QStringLiteral("nb"), QStringLiteral("NO")},
        {QStringLiteral("pl"), QStringLiteral("PL")}, {QStringLiteral("ru"), QStringLiteral("RU")},
    };
    return usual.value(language);
}

// Both files must stand in the same folder. Folders are tried in order and the first with both
// files wins. fallback is left false here; chooseDictionary sets it.
DictionaryChoice dictionaryNamed(const QString& name, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString base = folder + QLatin1Char('/') + name;
        const QString aff = base + QStringLiteral(".aff");
        const QString dic = base + QStringLiteral(".dic");
        if (QFileInfo(aff).isFile() && QFileInfo(dic).isFile())
            return {name, aff, dic, false};
    }
    return {};
}

// The dictionaries of a language in the folders, in name order: the last resort before English.
DictionaryChoice anyOfLanguage(const QString& language, const QStringList& folders) {
    for (const QString& folder : folders) {
        // For "de" this lists "de_*.aff"; chopped(4) removes ".aff". The names are sorted so that
        // the choice does not depend on the order of the directory listing.
        QStringList names = QDir(folder).entryList({language + QStringLiteral("_*.aff")}, QDir::Files);
        names.sort();
        for (const QString& file : names)
            if (DictionaryChoice d = dictionaryNamed(file.chopped(4), {folder}); d.found())
                return d;
    }
    return {};
}

// For "fr" with region "CA" the order is "fr_CA", "fr_FR", "fr", then any "fr_*" by name. A region
// equal to the usual one is simply tried twice.
DictionaryChoice dictionaryOf(const QString& language, const QString& region, const QStringList& folders) {
    QStringList names;
    if (!region.isEmpty())
        names << language + QLatin1Char('_') + region;
    if (const QString usual = usualRegion(language); !usual.isEmpty())
        names << language + QLatin1Char('_') + usual;
    names << language;
    for (const QString& name : names)
        if (DictionaryChoice d = dictionaryNamed(name, folders); d.found())
            return d;
    return anyOfLanguage(language, folders);
}

} // namespace

DictionaryChoice chooseDictionary(const QString& languageTag, const QStringList& folders) {
    // en-GB, fr-CA, zh-Hant-TW: the language first, then a region of two letters or three digits.
    const QStringList subtags = languageTag.trimmed().split(QRegularExpression(QStringLiteral("[-_]")));
    QString language = subtags.value(0).toLower();
    // Only a-z after lowercasing counts as a language, so "123" or "é" name none.
    const bool plainLetters =
        !language.isEmpty() &&
        std::all_of(language.cbegin(), language.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; });
    // A tag that names no language is read as English, which is then a fallback.
    const bool named = plainLetters || languageTag.trimmed().isEmpty();
    if (!plainLetters)
        language = QStringLiteral("en");
    QString region;
    // The first two-letter or three-digit subtag is the region: "Hant" is skipped, and "TW" or
    // "419" is taken.
    for (qsizetype i = 1; i < subtags.size(); ++i) {
        const QString& s = subtags[i];
        const bool letters = s.size() == 2 && s[0].isLetter() && s[1].isLetter();
        const bool digits =
            s.size() == 3 && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); });
        if (letters || digits) {
            region = s.toUpper();
            break;
        }
    }
    DictionaryChoice d = dictionaryOf(language, region, folders);
    // A language with no dictionary in any folder falls back to English.
    if (!d.found() && language != QLatin1String("en"))
        d = dictionaryOf(QStringLiteral("en"), QString(), folders);
    // "fr" with only en_US present gives a fallback. When nothing is found at all, fallback stays
    // false and found() says so.
    const bool ofLanguage = d.name == language || d.name.startsWith(language + QLatin1Char('_'));
    d.fallback = d.found() && (!named || !ofLanguage);
    return d;
}

QString userWordListFile(const QString& configFolder) {
    return configFolder + QStringLiteral("/Words.txt");
}

// --- The checker ---

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;

bool SpellChecker::open(const DictionaryChoice& dictionary, const QString& userWordList, QString* error) {
    // The old dictionary and the cache are cleared first. After a failed open there is no
    // Hunspell, and spell then accepts every word.
    m_hunspell.reset();
    m_known.clear();
    m_dictionary = dictionary;
    m_userWordList = userWordList;
    if (!dictionary.found() || !QFileInfo(dictionary.affixFile).isReadable() ||
        !QFileInfo(dictionary.wordFile).isReadable()) {
        if (error)
            *error = QStringLiteral("No spelling dictionary could be read for this language.");
        return false;
    }
    // File names are passed in the local 8-bit file-name encoding that Hunspell's C string paths
    // expect.
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(dictionary.affixFile).constData(),
                                            QFile::encodeName(dictionary.wordFile).constData());
    // The encoding the affix file declares; encode and decode use it for every word passed to and
    // from Hunspell.
    m_encoding = QByteArray::fromStdString(m_hunspell->get_dict_encoding());
    QFile list(userWordList);
    if (list.open(QIODevice::ReadOnly)) {
        // The user list is UTF-8 with one word per line; trimmed() also drops a "\r". A word that
        // the dictionary's encoding cannot hold is skipped.
        for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
            const QString word = line.trimmed();
            bool ok = false;
            if (!word.isEmpty())
                if (const std::string bytes = encode(word, &ok); ok)
                    m_hunspell->add(bytes);
        }
    }
    return true;
}

// Encoding names are compared in upper case. No declared encoding, or UTF-8, gives UTF-8 bytes.
// Latin-1 sets `ok` false for any character above 0xFF but still returns the bytes. Any other name
// goes through QStringEncoder, and a name it does not know gives false.
std::string SpellChecker::encode(const QString& word, bool* ok) const {
    *ok = true;
    const QByteArray enc = m_encoding.toUpper();
    if (enc.isEmpty() || enc == "UTF-8" || enc == "UTF8")
        return word.toStdString();
    if (enc == "ISO8859-1" || enc == "ISO-8859-1" || enc == "LATIN1") {
        for (QChar c : word)
            if (c.unicode() > 0xFF)
                *ok = false;
        return word.toLatin1().toStdString();
    }
    QStringEncoder encoder(m_encoding.constData());
    if (!encoder.isValid()) {
        *ok = false;
        return {};
    }
    const QByteArray bytes = encoder.encode(word);
    *ok = !encoder.hasError();
    return bytes.toStdString();
}

// Mirrors encode; a name QStringDecoder does not know is read as Latin-1.
QString SpellChecker::decode(const std::string& bytes) const {
    const QByteArray enc = m_encoding.toUpper();
    if (enc.isEmpty() || enc == "UTF-8" || enc == "UTF8")
        return QString::fromStdString(bytes);
    if (enc == "ISO8859-1" || enc == "ISO-8859-1" || enc == "LATIN1")
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder decoder(m_encoding.constData());
    return decoder.isValid() ? QString(decoder.decode(QByteArray::fromStdString(bytes)))
                             : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

namespace {
// The dictionaries know the straight apostrophe; books mostly use the typographic one.
QString dictionaryForm(const QString& word) {
    QString w = word;
    w.replace(QChar(0x2019), QLatin1Char('\'')).replace(QChar(0x02BC), QLatin1Char('\''));
    return w;
}
} // namespace

bool SpellChecker::spell(const QString& word) {
    // Without a dictionary every word counts as right, so nothing is marked.
    if (!m_hunspell)
        return true;
    // The cache is keyed by the word as given, before the apostrophe is folded, so the two
    // apostrophe forms of a word are cached apart; open clears it.
    const auto known = m_known.constFind(word);
    if (known != m_known.cend())
        return *known;
    bool ok = false;
    const std::string bytes = encode(dictionaryForm(word), &ok);
    // A word that cannot be encoded counts as misspelt.
    const bool right = ok && m_hunspell->spell(bytes);
    m_known.insert(word, right);
    return right;
}

QStringList SpellChecker::suggestions(const QString& word, int most) {
    QStringList list;
    bool ok = false;
    // Without a dictionary, or for a word that cannot be encoded, `ok` stays false and the list is
    // empty.
    const std::string bytes = m_hunspell ? encode(dictionaryForm(word), &ok) : std::string();
    if (!ok)
        return list;
    for (const std::string& s : m_hunspell->suggest(bytes)) {
        // The size is checked before each append, so at most `most` suggestions come back, and
        // none when `most` is 0 or less.
        if (list.size() >= most)
            break;
        list << decode(s);
    }
    return list;
}

bool SpellChecker::addWord(const QString& word, QString* error) {
    const QString w = word.trimmed();
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // An empty entry, or one that holds any space, is refused.
    if (w.isEmpty() || std::any_of(w.cbegin(), w.cend(), [](QChar c) { return c.isSpace(); }))
        return fail(QStringLiteral("Only a single word can be added to the dictionary."));
    QDir().mkpath(QFileInfo(m_userWordList).absolutePath());
    QFile list(m_userWordList);
    // An existing list may lack its last line break.
    QByteArray line = w.toUtf8() + '\n';
    // The last byte of an existing, non-empty list is read; when it is not "\n", one is prepended
    // so that the word gets a line of its own. A missing or empty list gets no prefix.
    if (list.exists() && list.size() > 0 && list.open(QIODevice::ReadOnly)) {
        list.seek(list.size() - 1);
        if (list.read(1) != "\n")
            line.prepend('\n');
        list.close();
    }
    // A write shorter than the line also fails, with the list's path and the file error.
    if (!list.open(QIODevice::WriteOnly | QIODevice::Append) || list.write(line) != line.size())
        return fail(QStringLiteral("The word could not be added to %1: %2")
                        .arg(QDir::toNativeSeparators(m_userWordList), list.errorString()));
    list.close();
    bool ok = false;
    // The word is added to the open dictionary for this session as well. It is cached as right
    // both trimmed and as given.
    if (m_hunspell)
        if (const std::string bytes = encode(dictionaryForm(w), &ok); ok)
            m_hunspell->add(bytes);
    m_known.insert(w, true);
    if (w != word)
        m_known.insert(word, true);
    return true;
}

} // namespace qs
