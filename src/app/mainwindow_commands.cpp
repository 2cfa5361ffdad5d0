// The command buttons whose work is done by the builders, the ePUB packager, the print book and
// the markup tools: each handler reads the boxes, calls its operation and shows what came back.
#include "app/buildunderway.h"
#include "app/tabviews.h"
#include "app/textedits.h"
#include "builders/frontmatter.h"
#include "builders/header.h"
#include "builders/kindleupload.h"
#include "builders/pagepreview.h"
#include "epub/epubbuild.h"
#include "import/importdriver.h"
#include "import/paragraphtagging.h"
#include "mainwindow.h"
#include "markup/inserttag.h"
#include "markup/tagbuttons.h"
#include "markup/wrapselection.h"
#include "print/pdflink.h"
#include "print/printbook.h"
#include "store/projectrecord.h"
#include "store/prompter.h"
#include "text/crlftext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>

namespace qs {

namespace {

// A box's text in its stored form (CR LF lines).
QString storedText(const QPlainTextEdit* box) {
    return crlf::toStored(crlf::fromDocument(*box->document()));
}

int selectionLength(const QPlainTextEdit* box) {
    const QTextCursor c = box->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

} // namespace

QString MainWindow::lineText(const char* controlName) const {
    return qobject_cast<QLineEdit*>(control(QLatin1String(controlName)))->text();
}

QString MainWindow::multiLineText(const char* controlName) const {
    return storedText(qobject_cast<QPlainTextEdit*>(control(QLatin1String(controlName))));
}

void MainWindow::putBuiltText(QPlainTextEdit* box, const QString& text) {
    // Another long-text box still being edited is saved as it was, as if it had been left; the new
    // text is then stored here rather than on a later focus change, before the handler returns.
    // The focus stays where it is. The built text replaces the old one as one step that Undo
    // takes back.
    if (const auto edited = longTextField(QApplication::focusWidget());
        edited && m_fieldBoxes[size_t(*edited)] != box && !saveField(*edited))
        return;
    replaceText(*box, crlf::toWidget(text), 0);
    const Field field = *longTextField(box);
    m_session.edited(field);
    if (box == m_frontMatter)
        m_previousControl = box->objectName(); // as if the box had just lost the focus
    saveField(field);
}

// --- Builders of the tab texts ---

void MainWindow::CommandCreateHeader_Click() {
    HeaderInputs in;
    in.projectType = projectType();
    in.currentHeader = storedText(m_header);
    in.title = lineText("Title");
    in.subtitle = lineText("Subtitle");
    in.author = lineText("Author");
    in.publisher = multiLineText("Publisher");
    const BuildOutcome r = createHeader(m_store, m_prompter, in);
    if (r.changed)
        putBuiltText(m_header, r.text);
}

void MainWindow::CommandCreateFrontMatter_Click() {
    FrontMatterInputs in;
    in.projectName = projectName();
    in.projectType = projectType();
    in.fields.title = lineText("Title");
    in.fields.subtitle = lineText("Subtitle");
    in.fields.author = lineText("Author");
    in.fields.publisher = multiLineText("Publisher");
    in.fields.copyright = lineText("Copyright");
    in.fields.publisherNote = multiLineText("PublisherNote");
    in.fields.authorNote = multiLineText("AuthorNote");
    in.fields.edition = lineText("Edition");
    in.fields.publicationDate = lineText("PublicationDate");
    in.fields.isbn10 = lineText("ISBN10");
    in.fields.isbn13 = lineText("ISBN13");
    in.endMatter = storedText(m_endMatter);
    // The contents are made from the stored chapters: the chapter on screen goes there first.
    if (!saveField(Field::Chapter))
        return;
    const BuildOutcome r = createFrontMatter(m_store, m_prompter, in);
    if (r.changed)
        putBuiltText(m_frontMatter, r.text);
}

void MainWindow::CommandPagePreview_Click() {
    PreviewInputs in;
    in.projectName = projectName();
    in.projectType = projectType();
    in.header = storedText(m_header);
    in.language = storedTextOf(Field::Language);
    switch (m_tabs->currentIndex()) {
    case TabHeader:
        in.tab = PreviewTab::Header;
        in.tabText = in.header;
        break;
    case TabFrontMatter:
        in.tab = PreviewTab::FrontMatter;
        in.tabText = storedText(m_frontMatter);
        break;
    case TabChapters:
        in.tab = PreviewTab::Chapters;
        in.tabText = storedText(m_chapter);
        break;
    case TabEndMatter:
        in.tab = PreviewTab::EndMatter;
        in.tabText = storedText(m_endMatter);
        break;
    default:
        in.tab = PreviewTab::Other;
        break;
    }
    makePagePreview(m_store, m_prompter, m_paths, in);
}

// --- Products ---

void MainWindow::CommandMakeHTML_Click() {
    // The file is made from the stored texts.
    if (!flushPendingEdits() || !tagUntaggedBeforeBuild())
        return;
    const KindleUploadResult r = makeKindleUpload(m_store, m_prompter, m_paths, m_clock, projectName());
    if (r.written)
        qobject_cast<QLineEdit*>(control(QStringLiteral("HTML_File_Name")))->setText(r.path);
    followStore(); // the build stored the file's name: the session reads the row it wrote
}

void MainWindow::CommandMakeEpubFiles_Click() {
    // The book is made from the stored project row.
    if (epubBuildRunning() || !flushPendingEdits() || !tagUntaggedBeforeBuild())
        return;

    // The packaging lets window events run; the button stays off until the build is over.
    QWidget* button = control(QStringLiteral("CommandMakeEpubFiles"));
    button->setEnabled(false);
    const EpubBuildOutcome r =
        qs::CommandMakeEpubFiles_Click(projectName(), m_paths, m_store, m_prompter, m_clock);
    button->setEnabled(true);

    // A generated identifier has been stored with the book; the box shows it so that a later
    // Project Info save keeps it. Filling the box is not an edit of the user's.
    auto* uuid = qobject_cast<QLineEdit*>(control(QStringLiteral("UUID")));
    if (!r.uuid.isEmpty() && uuid->text() != r.uuid) {
        const QSignalBlocker block(uuid);
        uuid->setText(r.uuid);
    }
    if (r.completed)
        qobject_cast<QLineEdit*>(control(QStringLiteral("HTML_File_Name")))->setText(r.epubPath);
    followStore();
}

void MainWindow::CommandPreview_Click() {
    // The book is laid out from the stored project row.
    if (!flushPendingEdits())
        return;
    // LibreOffice's runs let the window repaint: the button stays off and the status bar tells
    // what is going on until the build is over, however it ends.
    const BuildUnderWay underWay(*this, control(QStringLiteral("CommandPreview")),
                                 QStringLiteral("Making the print book..."), m_prompter);
    print::CreateBook(
        m_store, m_paths, m_prompter, projectName(), {}, [this](const print::CreateBookResult& r) {
            if (r.saved) {
                auto* html = qobject_cast<QLineEdit*>(control(QStringLiteral("HTML_File_Name")));
                html->setFocus(Qt::OtherFocusReason);
                html->setText(r.documentPath);
            }
            if (r.pdfFileNameChanged)
                qobject_cast<QLineEdit*>(control(QStringLiteral("PDF_File_Name")))->setText(r.pdfFileName);
        });
    followStore();
    showChapter(1);
}

void MainWindow::storePdfFileName(const QString& path) {
    auto* box = qobject_cast<QLineEdit*>(control(QStringLiteral("PDF_File_Name")));
    box->setText(path);
    storeValue(QStringLiteral("PDF File Name"), path, true);
}

void MainWindow::CommandBrowsePDF_Click() {
    storePdfFileName(print::CommandBrowsePDF_Click(m_prompter));
}

void MainWindow::CommandOpenPDF_Click() {
    const QString before = lineText("PDF_File_Name");
    const QString after = print::CommandOpenPDF_Click(before, m_prompter);
    if (after != before)
        storePdfFileName(after);
}

// --- Markup tools ---

QPlainTextEdit* MainWindow::markupTarget() const {
    switch (markup::targetViewFor(m_previousControl)) {
    case markup::TargetView::Chapter:
        return m_chapter;
    case markup::TargetView::FrontMatter:
        return m_frontMatter;
    case markup::TargetView::EndMatter:
        return m_endMatter;
    case markup::TargetView::None:
        break;
    }
    return nullptr;
}

void MainWindow::InsertTag() {
    if (const auto* button = qobject_cast<QAbstractButton*>(sender()))
        insertTagNamed(button->objectName());
}

void MainWindow::insertTagNamed(const QString& controlName) {
    markup::MarkupContext ctx;
    ctx.projectName = projectName();
    ctx.projectType = projectType();
    ctx.chapterNumberText = m_chapterNum->text();
    ctx.selectedLengthTotal =
        selectionLength(m_frontMatter) + selectionLength(m_chapter) + selectionLength(m_endMatter);
    ctx.shownTexts = m_frontMatter->toPlainText() + QLatin1Char('\n') + m_chapter->toPlainText() +
                     QLatin1Char('\n') + m_endMatter->toPlainText();
    const markup::TagTexts texts = markup::InsertTag(controlName, ctx, m_paths, m_store, m_prompter);

    QPlainTextEdit* view = markupTarget();
    markup::ViewSelection selection;
    if (view) {
        const QTextCursor c = view->textCursor();
        selection.text = crlf::fromDocument(*view->document());
        selection.start = c.selectionStart();
        selection.length = c.selectionEnd() - c.selectionStart();
    }
    const std::optional<markup::WidgetEdit> edit =
        markup::WrapSelectionInView(texts, view ? &selection : nullptr, m_prompter);
    if (!edit || !view)
        return;

    view->setFocus(Qt::OtherFocusReason);
    // Only the changed part is replaced, as one undo step, and the author stays where he was.
    if (!replaceText(*view, edit->text, edit->caret)) {
        QTextCursor caret = view->textCursor();
        caret.setPosition(qBound(0, edit->caret, int(edit->text.size())));
        view->setTextCursor(caret);
    }
}

void MainWindow::CommandFontSize_Click() {
    // The modifiers of the mouse release that made this click; a click from the keyboard has none.
    const Qt::KeyboardModifiers held = m_fontSizeModifiers;
    m_fontSizeModifiers = Qt::NoModifier;
    setFontSize(markup::nextDisplayFontSize(m_fontSize, held));
    m_prompter.processEvents();
}

// --- Import and paragraph tagging ---

void MainWindow::CommandImport_Click() {
    // The import rewrites the project's texts: what is on screen is stored first, so that
    // nothing typed is lost and no later save puts an old text back over the imported one.
    if (!flushPendingEdits())
        return;
    const ImportOutcome r = importProjectSource(ImportRequest{projectName(), projectType(), {}}, m_paths,
                                                m_store, m_prompter, m_clock);
    if (!r.completed())
        return;
    m_loading = true;
    m_frontMatter->setPlainText(
        crlf::toWidget(m_store.projectText(projectName(), QStringLiteral("Front Matter"))));
    m_endMatter->setPlainText(
        crlf::toWidget(m_store.projectText(projectName(), QStringLiteral("End Matter"))));
    m_loading = false;
    m_session.reload(); // the boxes show what is stored
    rebuildOutline();
    showChapter(r.chapterToShow > 0 ? r.chapterToShow : 1);
}

void MainWindow::CommandTagParagraphs_Click() {
    const QString before = crlf::toStored(crlf::fromDocument(*m_chapter->document()));
    const TagParagraphsOutcome r = CommandTagParagraphs(m_store, m_prompter, projectName(), before);
    if (!r.changed)
        return;
    // One undo step; the chapter is stored by the navigation rules, and it is the markup target
    // as when the author has just left it.
    m_chapter->setFocus(Qt::OtherFocusReason);
    replaceText(*m_chapter, crlf::toWidget(r.text));
    m_previousControl = QStringLiteral("Chapter");
}

void MainWindow::CommandCursorNext_Click() {
    m_chapter->setFocus(Qt::OtherFocusReason);
    const QString widget = crlf::fromDocument(*m_chapter->document());
    const QString stored = crlf::toStored(widget);
    const int caret = crlf::toStoredPos(widget, m_chapter->textCursor().position());
    QTextCursor c = m_chapter->textCursor();
    c.setPosition(crlf::toWidgetPos(stored, int(nextParagraphCaret(stored, caret))));
    m_chapter->setTextCursor(c);
}

} // namespace qs
