// The spelling and markup colouring of the long-text boxes, kept in step with the project shown:
// its language chooses the dictionary, and a print project's texts are not coloured.
#include "mainwindow.h"

#include "spellmenu.h"
#include "store/prompter.h"

#include <QPlainTextEdit>

namespace qs {

void MainWindow::setUpSpelling() {
    m_spelling = new SpellingSupport(m_paths.configFolder, this);
    for (QPlainTextEdit* box : {m_header, m_frontMatter, m_chapter, m_endMatter})
        m_spelling->addBox(box);
    connect(m_spelling, &SpellingSupport::wordNotAdded, this,
            [this](const QString& why) { m_prompter.message(why); });
}

void MainWindow::followSpelling() {
    m_spelling->setLanguage(storedTextOf(Field::Language));
    m_spelling->setMarkupColouring(projectType() != ProjectType::Print);
}

} // namespace qs
