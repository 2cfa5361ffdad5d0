#pragma once
// Spelling of the book's texts: which Hunspell dictionary serves a project's language, a checker
// that remembers its answers and keeps the user's own words, and which parts of a line of XHTML
// are the author's words (not tags, attributes, references, comments, numbers or addresses).
#include "markuptokens.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

class Hunspell;

namespace qs {

// A word of a line: `length` characters from `start`, as they stand in the line (a character
// reference inside a word, as in caf&eacute;, is part of it).
struct WordSpan {
    int start = 0;
    int length = 0;
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The words of one line to check, in order. `state` is what the line before left open (a comment,
// a tag) and becomes what this one leaves open.
QList<WordSpan> wordsToCheck(QStringView line, LineState& state);
// The same from the parts the line was already read into.
QList<WordSpan> wordsToCheck(QStringView line, const QList<MarkupToken>& tokens);
// The words of a whole text of lines ending in "\n" or "\r\n", as positions in the text.
QList<WordSpan> wordsToCheckInText(QStringView text);
// The word as the dictionary is asked about it: its character references read.
QString wordText(QStringView line, WordSpan word);

// A Hunspell dictionary: <folder>/<name>.aff and <folder>/<name>.dic.
struct DictionaryChoice {
    QString name; // "en_US"
    QString affixFile;
    QString wordFile;
    // No dictionary of the language asked for was found: this is the English one.
    bool fallback = false;
    bool found() const { return !affixFile.isEmpty(); }
};

// Where the installed dictionaries are: the folders of QS_HUNSPELL_PATH (separated by ':') when it
// is set, else /usr/share/hunspell.
QStringList systemDictionaryFolders();

// The dictionary for a language tag ("en", "en-GB", "de", "fr-CA"; empty means "en"): the tag's own
// region, then the language's usual one (en_US, de_DE, fr_FR or fr, es_ES), then any of the
// language, then English. Nothing found when no folder holds an English dictionary either.
DictionaryChoice chooseDictionary(const QString& language,
                                  const QStringList& folders = systemDictionaryFolders());

// The user's own words: a UTF-8 file of one word a line in the program's config folder.
QString userWordListFile(const QString& configFolder);

class SpellChecker {
public:
    SpellChecker();
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Opens the dictionary and adds the words of the user's list (a missing list is an empty one).
    // False, with the reason, when the dictionary cannot be read; the checker then accepts every word.
    bool open(const DictionaryChoice& dictionary, const QString& userWordList, QString* error = nullptr);
    bool isOpen() const { return m_hunspell != nullptr; }
    const DictionaryChoice& dictionary() const { return m_dictionary; }

    // True when the dictionary or the user's list knows the word (and when no dictionary is open).
    bool spell(const QString& word);
    // The dictionary's suggestions for a word, best first, at most `most` of them.
    QStringList suggestions(const QString& word, int most = 5);
    // Adds a word to the user's list (the file, then the open dictionary). False with the reason
    // when the word is empty, holds a space or line break, or the file cannot be written.
    bool addWord(const QString& word, QString* error = nullptr);

private:
    std::string encode(const QString& word, bool* ok) const;
    QString decode(const std::string& bytes) const;

    std::unique_ptr<Hunspell> m_hunspell;
    DictionaryChoice m_dictionary;
    QString m_userWordList;
    QByteArray m_encoding; // the dictionary's, as its affix file names it
    QHash<QString, bool> m_known;
};

} // namespace qs
