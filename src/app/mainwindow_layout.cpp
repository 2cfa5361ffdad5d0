// Construction of the main window's controls. Every control carries the name the rest of the
// program knows it by as its objectName.
#include "checkpanel.h"
#include "coverbox.h"
#include "findbar.h"
#include "flowlayout.h"
#include "icons.h"
#include "mainwindow.h"
#include "mainwindow_find.h"

#include "editorfont.h"
#include "store/appinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qs {

// Besides setting the objectName, registers the widget in m_controls under the same name; lookups
// by name, such as epubInfoFields, read this map.
template <typename W> W* MainWindow::named(W* widget, const QString& name) {
    widget->setObjectName(name);
    m_controls.insert(name, widget);
    return widget;
}

namespace {

// The buddy lets a mnemonic in the label text (such as "&Language") move the focus to the field;
// the text sits right-aligned against its field.
QLabel* fieldLabel(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Tab types a tab character instead of moving the focus, and lines wrap at the box's width; the
// window filters the box's events.
QPlainTextEdit* MainWindow::longTextBox(const QString& name) {
    auto* box = named(new QPlainTextEdit, name);
    box->setFont(editorFont(m_fontSize));
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setTabChangesFocus(false);
    box->installEventFilter(this);
    return box;
}

// The order of addTab below gives the tab indices that targetField, tabOf and undoTarget compare
// with TabHeader, TabFrontMatter, TabChapters and TabEndMatter, so the two must agree.
void MainWindow::buildWindow() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(buildTopBar());

    m_tabs = named(new QTabWidget(central), QStringLiteral("SSTab"));
    m_tabs->setDocumentMode(false);
    m_tabs->addTab(buildProjectInfoTab(), QStringLiteral("Project Info"));
    // Only the Header page gets a note label above its box, stored in m_headerLabel.
    m_tabs->addTab(buildTextTab(QStringLiteral("Header"), &m_header, &m_headerLabel),
                   QStringLiteral("Header"));
    m_tabs->addTab(buildTextTab(QStringLiteral("Front_Matter"), &m_frontMatter),
                   QStringLiteral("Front Matter"));
    m_tabs->addTab(buildChaptersTab(), QStringLiteral("Chapters"));
    m_tabs->addTab(buildTextTab(QStringLiteral("End_Matter"), &m_endMatter), QStringLiteral("End Matter"));
    m_tabs->addTab(buildMakeFilesTab(), QStringLiteral("Make Files"));
    // The Settings and Help pages are filled by their own widgets.
    auto* settings = named(new QWidget, QStringLiteral("SettingsPage"));
    m_tabs->addTab(settings, QStringLiteral("Settings"));
    auto* help = named(new QWidget, QStringLiteral("HelpPage"));
    m_tabs->addTab(help, QStringLiteral("Help"));
    layout->addWidget(m_tabs, 1);
    // A tab change takes the focus off the page first (see eventFilter).
    m_tabs->tabBar()->installEventFilter(this);
    m_tabs->installEventFilter(this);
    // The finder is made after the tabs and all four long-text boxes exist, and its bar is placed
    // between the tabs and the markup row.
    m_finder = new BookFinder(*this);
    layout->addWidget(m_finder->bar());

    layout->addWidget(buildMarkupRow());
    layout->addWidget(buildCommandRow());
    setCentralWidget(central);
    embedSettingsAndHelp();
}

QWidget* MainWindow::buildTopBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("TopBar"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    auto* logo = named(new QLabel, QStringLiteral("Logo"));
    // The theme icon is used when the theme has one, else the icon file in the program folder,
    // shown at 32 by 32 pixels.
    logo->setPixmap(
        QIcon::fromTheme(iconThemeName(), QIcon(m_paths.programFolder + iconFile())).pixmap(32, 32));
    auto* maker = named(new QLabel(makerName()), QStringLiteral("LabelBramblecote"));
    QFont makerFont = maker->font();
    // Half as large again as the label's default font, and bold.
    makerFont.setPointSizeF(makerFont.pointSizeF() * 1.5);
    makerFont.setBold(true);
    maker->setFont(makerFont);
    maker->setStyleSheet(QStringLiteral("color: #2f5d50;"));

    // Editable with NoInsert, so text typed into the list never adds an item to it.
    m_projectList = named(new QComboBox, QStringLiteral("ComboProjectName"));
    m_projectList->setEditable(true);
    m_projectList->setInsertPolicy(QComboBox::NoInsert);
    m_projectList->setMinimumWidth(340);
    m_projectList->setMaxVisibleItems(20);
    m_projectList->setToolTip(QStringLiteral("The project being worked on; choose another one here"));
    auto* projectLabel = new QLabel(QStringLiteral("Project "));
    projectLabel->setBuddy(m_projectList);

    // Kept hidden and read-only; it is parented to the bar but never added to its layout.
    m_projectName = named(new QLineEdit(bar), QStringLiteral("ProjectName"));
    m_projectName->setVisible(false);
    m_projectName->setReadOnly(true);

    auto* help = named(new QToolButton, QStringLiteral("HelpButton"));
    setButtonPicture(help, QStringLiteral("help-browser"), QStringLiteral("?"));
    help->setIconSize(QSize(24, 24));
    help->setAutoRaise(true);
    help->setToolTip(QStringLiteral("Help"));

    h->addWidget(logo);
    h->addWidget(maker);
    h->addSpacing(24);
    h->addWidget(projectLabel);
    h->addWidget(m_projectList);
    h->addStretch(1);
    h->addWidget(help);
    return bar;
}

QWidget* MainWindow::buildProjectInfoTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ProjectInfoPage"));
    auto* outer = new QHBoxLayout(page);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    // The tip defaults to empty, which leaves the field without a tooltip.
    const auto line = [this](const char* name, const QString& tip = {}) {
        auto* e = named(new QLineEdit, QLatin1String(name));
        e->setToolTip(tip);
        return e;
    };
    auto* title = line("Title");
    auto* subtitle = line("Subtitle");
    auto* author = line("Author");
    auto* edition = line("Edition", QStringLiteral("For example: First Edition"));
    auto* date = line("PublicationDate", QStringLiteral("The date of publication, for example 2026-03-14"));
    auto* isbn10 = line("ISBN10");
    auto* isbn13 = line("ISBN13");
    auto* uuid = line("UUID", QStringLiteral("The unique identifier of this ePUB edition"));
    auto* copyright = line("Copyright", QStringLiteral("Year and holder, printed after the copyright sign"));
    auto* getUuid = named(new QPushButton(QStringLiteral("&Get a UUID")), QStringLiteral("CommandUUID"));
    m_projectType = named(new QComboBox, QStringLiteral("ProjectType"));
    // Each item carries its type as int data, so the chosen type can be read back from the item,
    // not from its text.
    for (const ProjectType t : chosenProjectTypes())
        m_projectType->addItem(projectTypeText(t), int(t));
    // Index -1 leaves nothing chosen, so the placeholder shows until a project sets its type.
    m_projectType->setCurrentIndex(-1);
    m_projectType->setPlaceholderText(QStringLiteral("Choose the kind of book"));
    m_projectType->setMinimumWidth(180);

    // Unlike the long-text boxes, Tab moves on to the next field here. The minimum height fits the
    // given number of lines plus 12 pixels: 3 lines at a 16-pixel line spacing give 60.
    const auto multi = [this](const char* name, int lines) {
        auto* e = named(new QPlainTextEdit, QLatin1String(name));
        e->setTabChangesFocus(true);
        e->setMinimumHeight(e->fontMetrics().lineSpacing() * lines + 12);
        return e;
    };
    auto* publisher = multi("Publisher", 3);
    auto* publisherNote = multi("PublisherNote", 3);
    auto* authorNote = multi("AuthorNote", 3);

    // The language is typed as a tag; the list offers the common ones, and a stored tag that is
    // not among them is shown as it is.
    auto* language = named(new QComboBox, QStringLiteral("Language"));
    // Editable with NoInsert: a typed tag is kept as the box's text but is not added to the list.
    language->setEditable(true);
    language->setInsertPolicy(QComboBox::NoInsert);
    // No completion while typing: it would turn a typed "zh" into the first tag that starts so.
    language->setCompleter(nullptr);
    language->addItems(
        {QStringLiteral("en"), QStringLiteral("en-GB"),   QStringLiteral("en-US"),  QStringLiteral("de"),
         QStringLiteral("fr"), QStringLiteral("es"),      QStringLiteral("it"),     QStringLiteral("nl"),
         QStringLiteral("pt"), QStringLiteral("pt-BR"),   QStringLiteral("sv"),     QStringLiteral("da"),
         QStringLiteral("nb"), QStringLiteral("fi"),      QStringLiteral("pl"),     QStringLiteral("cs"),
         QStringLiteral("ru"), QStringLiteral("el"),      QStringLiteral("tr"),     QStringLiteral("ja"),
         QStringLiteral("ko"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")});
    // Nothing is chosen at first, so a project with no stored language shows an empty box.
    language->setCurrentIndex(-1);
    language->setToolTip(QStringLiteral("The language the book is written in, as a language tag: en, "
                                        "en-GB, de, fr, pt-BR, ja, zh-Hans ... (choose one or type one)"));
    auto* epubVersion = named(new QComboBox, QStringLiteral("EpubVersion"));
    epubVersion->addItems({QStringLiteral("3"), QStringLiteral("2.0.1")});
    epubVersion->setCurrentIndex(-1);
    epubVersion->setToolTip(QStringLiteral("The ePUB version the book is made in: 3, which stores ask "
                                           "for, or 2.0.1, as books were made before"));
    auto* summary = multi("AccessibilitySummary", 2);
    summary->setToolTip(QStringLiteral("A sentence or two on how the book can be read (aloud, resized, "
                                       "navigated), stored in the ePUB 3 book for readers who need it"));
    auto* certifier = line("AccessibilityCertifier",
                           QStringLiteral("Who checked the book's accessibility. Only when this is filled "
                                          "does the ePUB 3 book claim to conform to EPUB Accessibility "
                                          "1.1 (WCAG 2.2 Level AA)"));
    certifier->setPlaceholderText(QStringLiteral("Leave empty unless someone has checked the book"));

    // The grid has four columns, labels in 0 and 2 and fields in 1 and 3; a field spanning 1, 3
    // fills the whole row, and r moves on only after a row's last widget.
    int r = 0;
    grid->addWidget(fieldLabel(QStringLiteral("Title "), title), r, 0);
    grid->addWidget(title, r++, 1, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Subtitle "), subtitle), r, 0);
    grid->addWidget(subtitle, r++, 1, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Author "), author), r, 0);
    grid->addWidget(author, r++, 1, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Edition "), edition), r, 0);
    grid->addWidget(edition, r, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Publication Date "), date), r, 2);
    grid->addWidget(date, r++, 3);
    grid->addWidget(fieldLabel(QStringLiteral("ISBN-10 "), isbn10), r, 0);
    grid->addWidget(isbn10, r, 1);
    grid->addWidget(fieldLabel(QStringLiteral("ISBN-13 "), isbn13), r, 2);
    grid->addWidget(isbn13, r++, 3);
    // The UUID label gets its own name, unlike most field labels here, so it can be looked up.
    auto* uuidLabel = named(fieldLabel(QStringLiteral("UUID "), uuid), QStringLiteral("LabelUUID"));
    grid->addWidget(uuidLabel, r, 0);
    grid->addWidget(uuid, r, 1, 1, 2);
    grid->addWidget(getUuid, r++, 3, Qt::AlignLeft);
    grid->addWidget(fieldLabel(QStringLiteral("Copyright \u00a9 "), copyright), r, 0);
    grid->addWidget(copyright, r, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Project Type "), m_projectType), r, 2);
    grid->addWidget(m_projectType, r++, 3);
    grid->addWidget(fieldLabel(QStringLiteral("&Language "), language), r, 0);
    grid->addWidget(language, r, 1);
    grid->addWidget(
        named(fieldLabel(QStringLiteral("&ePUB Version "), epubVersion), QStringLiteral("LabelEpubVersion")),
        r, 2);
    grid->addWidget(epubVersion, r++, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Publisher "), publisher), r, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(publisher, r++, 1, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Publisher Note "), publisherNote), r, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(publisherNote, r++, 1, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Author Note "), authorNote), r, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(authorNote, r++, 1, 1, 3);
    // notes is the row after the Author Note, so notes - 3, notes - 2 and notes - 1 are the
    // Publisher, Publisher Note and Author Note rows.
    const int notes = r;
    grid->addWidget(named(fieldLabel(QStringLiteral("Accessibility &Summary "), summary),
                          QStringLiteral("LabelAccessibilitySummary")),
                    r, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(summary, r++, 1, 1, 3);
    grid->addWidget(named(fieldLabel(QStringLiteral("Accessibilit&y Certifier "), certifier),
                          QStringLiteral("LabelAccessibilityCertifier")),
                    r, 0);
    grid->addWidget(certifier, r++, 1, 1, 3);
    // The two field columns share extra width equally.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Extra height goes to the three note rows in the ratio 1 : 2 : 2, so the two notes grow twice
    // as fast as Publisher.
    grid->setRowStretch(notes - 3, 1);
    grid->setRowStretch(notes - 2, 2);
    grid->setRowStretch(notes - 1, 2);
    // Until a project shows its type, the ePUB fields are not offered.
    for (QWidget* w : epubInfoFields())
        w->setVisible(false);

    outer->addLayout(grid, 1);
    outer->addSpacing(12);
    outer->addLayout(buildCoverColumn());

    // The keyboard walks the fields in reading order.
    const QList<QWidget*> order{title,       subtitle,  author,        edition,    date,          isbn10,
                                isbn13,      uuid,      getUuid,       copyright,  m_projectType, language,
                                epubVersion, publisher, publisherNote, authorNote, summary,       certifier};
    // Chains each field to the next, so Tab follows the list from Title to the accessibility
    // certifier.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    return page;
}

// Six controls, each ePUB field followed by its label, found through the names they were
// registered under.
QList<QWidget*> MainWindow::epubInfoFields() const {
    QList<QWidget*> fields;
    for (const char* name :
         {"EpubVersion", "LabelEpubVersion", "AccessibilitySummary", "LabelAccessibilitySummary",
          "AccessibilityCertifier", "LabelAccessibilityCertifier"})
        fields << m_controls.value(QLatin1String(name));
    return fields;
}

// The cover picture beside the Project Info fields.
QLayout* MainWindow::buildCoverColumn() {
    // Caption above, fixed-size cover below, then a greyed hint, with a stretch that keeps all
    // three at the top.
    auto* coverColumn = new QVBoxLayout;
    auto* coverCaption = new QLabel(QStringLiteral("Cover Image"));
    coverCaption->setAlignment(Qt::AlignCenter);
    m_cover = named(new CoverBox, QStringLiteral("Cover"));
    coverColumn->addWidget(coverCaption);
    m_cover->setFixedSize(220, 330); // the shape of a 6 x 9 cover
    coverColumn->addWidget(m_cover);
    auto* coverHint = new QLabel(QStringLiteral("Double-click the picture to\nchoose the cover (JPEG)."));
    coverHint->setAlignment(Qt::AlignCenter);
    // A disabled label is drawn greyed, marking the hint as a hint and not as a field.
    coverHint->setEnabled(false);
    coverColumn->addWidget(coverHint);
    coverColumn->addStretch(1);
    return coverColumn;
}

// Builds one long-text page. The page's name is boxName plus "Page", such as "Front_MatterPage".
// When note is given, a centred, wrapped italic label named boxName plus "Label" goes above the
// box and is returned through it.
QWidget* MainWindow::buildTextTab(const QString& boxName, QPlainTextEdit** box, QLabel** note) {
    auto* page = new QWidget;
    page->setObjectName(boxName + QStringLiteral("Page"));
    auto* v = new QVBoxLayout(page);
    if (note) {
        *note = named(new QLabel, boxName + QStringLiteral("Label"));
        (*note)->setAlignment(Qt::AlignCenter);
        (*note)->setWordWrap(true);
        QFont f = (*note)->font();
        f.setItalic(true);
        (*note)->setFont(f);
        v->addWidget(*note);
    }
    *box = longTextBox(boxName);
    v->addWidget(*box, 1);
    return page;
}

QWidget* MainWindow::buildChaptersTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ChaptersPage"));
    auto* v = new QVBoxLayout(page);
    // The chapter box is created first because buildOutline takes it and returns the widget placed
    // on the page.
    m_chapter = longTextBox(QStringLiteral("Chapter"));
    v->addWidget(buildOutline(m_chapter), 1);

    auto* nav = new QHBoxLayout;
    // Each chapter button shows a theme picture, or its text when there is none, is at least 40 by
    // 36 pixels and has its events filtered by the window.
    const auto navButton = [this](const char* name, const char* icon, const char* text, const char* tip) {
        auto* b = named(new QToolButton, QLatin1String(name));
        setButtonPicture(b, QLatin1String(icon), QLatin1String(text));
        b->setIconSize(QSize(22, 22));
        b->setMinimumSize(40, 36);
        b->setToolTip(QLatin1String(tip));
        b->setFocusPolicy(Qt::StrongFocus); // a click takes the focus, which saves the chapter on screen
        b->installEventFilter(this);
        return b;
    };
    auto* first = navButton("CommandFirst", "go-first", "|<", "First chapter");
    auto* previous = navButton("CommandPrevious", "go-previous", "<", "Previous chapter");
    auto* next = navButton("CommandNext", "go-next", ">", "Next chapter");
    auto* last = navButton("CommandLast", "go-last", ">|", "Last chapter");
    auto* label = named(new QLabel(QStringLiteral("Chapter")), QStringLiteral("LabelChapter"));
    // Three characters at most, with the box just wide enough for "000" in its enlarged bold font
    // plus 24 pixels.
    m_chapterNum = named(new QLineEdit(QStringLiteral("1")), QStringLiteral("ChapterNum"));
    QFont big = m_chapterNum->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_chapterNum->setFont(big);
    m_chapterNum->setAlignment(Qt::AlignCenter);
    m_chapterNum->setMaxLength(3);
    m_chapterNum->setFixedWidth(m_chapterNum->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 24);
    m_chapterNum->setToolTip(QStringLiteral("Type a chapter number from 1 to 99"));
    label->setBuddy(m_chapterNum);
    auto* cursorNext = named(new QPushButton(QStringLiteral("Advance &Cursor to Next Paragraph")),
                             QStringLiteral("CommandCursorNext"));
    nav->addWidget(first);
    nav->addWidget(previous);
    nav->addSpacing(8);
    nav->addWidget(label);
    nav->addWidget(m_chapterNum);
    nav->addSpacing(8);
    nav->addWidget(next);
    nav->addWidget(last);
    nav->addStretch(1);
    nav->addWidget(cursorNext);
    v->addLayout(nav);
    return page;
}

QWidget* MainWindow::buildMakeFilesTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("MakeFilesPage"));
    auto* outer = new QHBoxLayout(page);
    // Called before m_checkPanel is added to the left column below.
    buildCheckBox();
    auto* left = new QVBoxLayout;
    left->addWidget(buildProductFilesBox());
    left->addWidget(buildOpenWithBox());
    left->addWidget(m_checkPanel, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildPrintSettingsBox());
    right->addStretch(1);
    // The left column takes three fifths of extra width and the print settings two fifths.
    outer->addLayout(left, 3);
    outer->addLayout(right, 2);
    return page;
}

// The product file and the PDF, each with its Browse and Open buttons.
QWidget* MainWindow::buildProductFilesBox() {
    auto* files = named(new QGroupBox(QStringLiteral("Product Files")), QStringLiteral("FrameFiles"));
    // Two rows of label, file name, Browse and Open; column 1 alone stretches, so the name fields
    // take the extra width.
    auto* fg = new QGridLayout(files);
    auto* html = named(new QLineEdit, QStringLiteral("HTML_File_Name"));
    html->setToolTip(QStringLiteral("The file made last for this project"));
    auto* browse = named(new QPushButton(QStringLiteral("Browse...")), QStringLiteral("CommandBrowse"));
    auto* open = named(new QPushButton(QStringLiteral("&Open")), QStringLiteral("CommandOpen"));
    auto* pdf = named(new QLineEdit, QStringLiteral("PDF_File_Name"));
    pdf->setToolTip(QStringLiteral("A PDF made from the print document"));
    auto* browsePdf = named(new QPushButton(QStringLiteral("Browse...")), QStringLiteral("CommandBrowsePDF"));
    auto* openPdf = named(new QPushButton(QStringLiteral("Open PD&F")), QStringLiteral("CommandOpenPDF"));
    fg->addWidget(
        named(fieldLabel(QStringLiteral("Product File "), html), QStringLiteral("LabelHTMLFileName")), 0, 0);
    fg->addWidget(html, 0, 1);
    fg->addWidget(browse, 0, 2);
    fg->addWidget(open, 0, 3);
    fg->addWidget(named(fieldLabel(QStringLiteral("PDF File "), pdf), QStringLiteral("LabelPDFFileName")), 1,
                  0);
    fg->addWidget(pdf, 1, 1);
    fg->addWidget(browsePdf, 1, 2);
    fg->addWidget(openPdf, 1, 3);
    fg->setColumnStretch(1, 1);
    return files;
}

// Making the products and opening them with the programs that show them.
QWidget* MainWindow::buildOpenWithBox() {
    auto* openWith = named(new QGroupBox(QStringLiteral("Open With . . .")), QStringLiteral("FrameOpenWith"));
    auto* og = new QGridLayout(openWith);
    og->setHorizontalSpacing(16);
    // Each button is at least 34 pixels high and 240 wide, wider when its caption needs more.
    const auto action = [this](const char* name, const QString& caption, const char* icon) {
        auto* b = named(new QPushButton(caption), QLatin1String(name));
        b->setIcon(themeIcon(QLatin1String(icon)));
        b->setMinimumHeight(34);
        // Never narrower than its caption, whatever the desktop font.
        b->setMinimumWidth(qMax(240, b->sizeHint().width()));
        return b;
    };
    // Making the product on the left, looking at it on the right.
    og->addWidget(action("CommandMakeHTML", QStringLiteral("&Make Kindle Upload File"), "document-save"), 0,
                  0);
    og->addWidget(action("CommandMakeEpubFiles", QStringLiteral("Make eP&UB File Set"), "document-save"), 1,
                  0);
    og->addWidget(
        action("CommandPreview", QStringLiteral("Make &Print Book Document File"), "document-print"), 2, 0);
    og->addWidget(action("CommandWebBrowser", QStringLiteral("Web &Browser"), "web-browser"), 0, 1);
    og->addWidget(
        action("CommandKindlePreviewer", QStringLiteral("&Kindle Previewer"), "document-print-preview"), 1,
        1);
    og->addWidget(
        action("CommandAdobePreviewer", QStringLiteral("Adobe\u00ae D&igital Editions"), "x-office-document"),
        2, 1);
    og->addWidget(action("CommandValidate1", QStringLiteral("Online &Validators"), "emblem-ok"), 3, 1);

    // The empty third column takes all extra width, keeping both button columns at their natural
    // width on the left.
    og->setColumnStretch(2, 1);
    return openWith;
}

// The print book's page, alignments, font sizes and options.
QWidget* MainWindow::buildPrintSettingsBox() {
    auto* print = named(new QGroupBox(QStringLiteral("Print Book Settings")), QStringLiteral("FramePrint"));
    auto* pg = new QGridLayout(print);
    // Every list here is editable without inserting typed values; Trim Size and Font Name start
    // with no items.
    const auto list = [this](const char* name, const QStringList& items, bool editable) {
        auto* c = named(new QComboBox, QLatin1String(name));
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(items);
        c->setMinimumWidth(120);
        return c;
    };
    // The same three alignments serve Front Matter and End Matter; chapter titles offer only Left
    // and Center.
    const QStringList aligns3{QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Justify")};
    auto* trim = list("TrimSize", {}, true);
    auto* font = list("Font_Name", {}, true);
    auto* frontAlign = list("FrontMatterTextAlign", aligns3, true);
    auto* endAlign = list("EndMatterTextAlign", aligns3, true);
    auto* chapterAlign = list("ChapterTitleAlign", {QStringLiteral("Left"), QStringLiteral("Center")}, true);
    int r = 0;
    // row places a named label in column 0 and its control in column 1 at row r, which it captures
    // by reference and advances.
    const auto row = [&](QGridLayout* g, const char* labelName, const QString& text, QWidget* w) {
        g->addWidget(named(fieldLabel(text, w), QLatin1String(labelName)), r, 0);
        g->addWidget(w, r++, 1);
    };
    row(pg, "LabelTrimSize", QStringLiteral("Trim Size "), trim);
    row(pg, "LabelFontName", QStringLiteral("Font Name "), font);
    row(pg, "LabelFrontMatterTextAlign", QStringLiteral("Front Matter Text Align "), frontAlign);
    row(pg, "LabelEndMatterTextAlign", QStringLiteral("End Matter Text Align "), endAlign);
    row(pg, "LabelChapterTitleAlign", QStringLiteral("Chapter Title Text Align "), chapterAlign);

    auto* sizes = named(new QGroupBox(QStringLiteral("Font Sizes . . .")), QStringLiteral("FrameFontSizes"));
    auto* sg = new QGridLayout(sizes);
    const QStringList sizes5{QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
                             QStringLiteral("18"), QStringLiteral("20")};
    auto* titleSize =
        list("Title_FontSize", sizes5 + QStringList{QStringLiteral("22"), QStringLiteral("24")}, true);
    auto* authorSize = list("Author_FontSize", sizes5, true);
    auto* chapterTitleSize = list("Chapter_Title_FontSize", sizes5, true);
    auto* textSize = list("Font_Size",
                          {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                           QStringLiteral("12"), QStringLiteral("13")},
                          true);
    for (QComboBox* c : {titleSize, authorSize, chapterTitleSize, textSize})
        c->setMinimumWidth(70);
    // The five rows above leave r at 5; it is set to 0 for the sizes group's own grid, then
    // restored so the group goes into row 5 of the print grid.
    const int keep = r;
    r = 0;
    row(sg, "LabelTitleFontSize", QStringLiteral("Title "), titleSize);
    row(sg, "LabelAuthorFontSize", QStringLiteral("Author "), authorSize);
    row(sg, "LabelChapterTitleFontSize", QStringLiteral("Chapter Titles "), chapterTitleSize);
    row(sg, "LabelFontSize", QStringLiteral("Chapter Content "), textSize);
    r = keep;
    pg->addWidget(sizes, r++, 0, 1, 2);
    const auto check = [this](const char* name, const QString& caption) {
        auto* c = named(new QCheckBox(caption), QLatin1String(name));
        // The window filters each check box's events.
        c->installEventFilter(this);
        return c;
    };
    pg->addWidget(check("CheckBlankPage", QStringLiteral("Add Blank Page Before Chapter 1")), r++, 0, 1, 2);
    // The doubled ampersand shows a literal "&" in the caption instead of marking a mnemonic.
    pg->addWidget(check("CheckHeaderText", QStringLiteral("Print Author Name && Title in Page Headers")), r++,
                  0, 1, 2);
    pg->addWidget(check("CheckTOC", QStringLiteral("Include Table of Contents")), r++, 0, 1, 2);
    // The row after the last check box takes the group's extra height, keeping the controls at its
    // top.
    pg->setRowStretch(r, 1);

    return print;
}

QWidget* MainWindow::buildMarkupRow() {
    auto* row = named(new QWidget, QStringLiteral("MarkupRow"));
    // The buttons wrap onto a second line where the window is too narrow for one.
    auto* h = new FlowLayout(row, 2, 2);
    // How one markup button looks: its control name, an optional theme picture, its text, an
    // optional font size in points, and whether a gap comes before it.
    struct Face {
        const char* name;
        const char* icon; // theme picture, or nullptr for a text face
        const char* text;
        int fontPoints; // 0: the button font
        bool separatorBefore;
    };
    // The table's order is the buttons' order in the row and in m_markupButtons; a true
    // separatorBefore opens a new group.
    static const Face faces[] = {
        {"CmdBold", nullptr, "B", 0, false},
        {"CmdItalic", nullptr, "I", 0, false},
        {"CmdUnderline", nullptr, "U", 0, false},
        {"CmdLeft", "format-justify-left", "Left", 0, true},
        {"CmdCenter", "format-justify-center", "Ctr", 0, false},
        {"CmdRight", "format-justify-right", "Right", 0, false},
        {"CmdSmall", nullptr, "A", 7, true},
        {"CmdMedium", nullptr, "A", 10, false},
        {"CmdLarge", nullptr, "A", 13, false},
        {"CmdH1", nullptr, "h1", 0, true},
        {"CmdH2", nullptr, "h2", 0, false},
        {"CmdH3", nullptr, "h3", 0, false},
        {"CmdFlushParagraph", "format-justify-fill", "\u00b6", 0, true},
        {"CmdIndentParagraph", "format-text-direction-ltr", "\u21e5\u00b6", 0, false},
        {"CmdBlockQuote", "format-indent-more", "\u201c\u201d", 0, false},
        {"CmdAfterBlock", "format-indent-less", "\u00b6\u2190", 0, false},
        {"CmdLineBreak", nullptr, "br", 0, true},
        {"CmdBlankLine", "insert-text", "\u21b5", 0, false},
        {"CmdPageBreak", "view-paged", "\u2398", 0, false},
        {"CmdSuperscript", "format-text-superscript", "x\u00b2", 0, false},
        {"CmdComment", nullptr, "< ! >", 0, true},
        {"CmdUserDef1", nullptr, "def1", 0, false},
        {"CmdUserDef2", nullptr, "def2", 0, false},
        {"CmdHyperlink", "insert-link", "link", 0, true},
        {"CmdBookmark", nullptr, "#", 0, false},
        {"CmdInsertImage", "insert-image", "img", 0, false},
    };
    for (const Face& f : faces) {
        // A 10-pixel gap separates button groups.
        if (f.separatorBefore)
            h->addSpacing(10);
        auto* b = named(new QToolButton(row), QLatin1String(f.name));
        // A button with a picture is also given its text; a text face gets only the text.
        if (f.icon)
            setButtonPicture(b, QLatin1String(f.icon), QString::fromUtf8(f.text));
        else
            b->setText(QString::fromUtf8(f.text));
        QFont font = b->font();
        if (f.fontPoints > 0)
            font.setPointSize(f.fontPoints);
        // Bold, Italic and Underline are drawn in the style they apply.
        if (qstrcmp(f.name, "CmdBold") == 0)
            font.setBold(true);
        if (qstrcmp(f.name, "CmdItalic") == 0)
            font.setItalic(true);
        if (qstrcmp(f.name, "CmdUnderline") == 0)
            font.setUnderline(true);
        b->setFont(font);
        b->setIconSize(QSize(18, 18));
        b->setMinimumSize(32, 30);
        // The click takes the focus, so the text box being edited loses it first and is saved.
        b->setFocusPolicy(Qt::StrongFocus);
        h->addWidget(b);
        // m_markupButtons keeps the buttons in table order.
        m_markupButtons << b;
    }
    return row;
}

QWidget* MainWindow::buildCommandRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("CommandRow"));
    auto* outer = new QHBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    // The buttons wrap onto a second line where the window is too narrow for one; Quit stays in
    // the right corner.
    auto* buttons = new QWidget(row);
    buttons->setObjectName(QStringLiteral("CommandButtons"));
    auto* h = new FlowLayout(buttons);
    outer->addWidget(buttons, 1);
    // The icon is optional; a button built without one shows only its caption.
    const auto button = [this](const char* name, const QString& caption, const char* icon = nullptr) {
        auto* b = named(new QPushButton(caption), QLatin1String(name));
        if (icon)
            b->setIcon(themeIcon(QLatin1String(icon)));
        b->setMinimumHeight(32);
        return b;
    };
    h->addWidget(button("CommandNew", QStringLiteral("&New Project"), "document-new"));
    h->addWidget(button("CommandDuplicate", QStringLiteral("Duplicate &Project"), "edit-copy"));
    // Kept in m_import as well as in the flow of buttons.
    m_import = button("CommandImport", QStringLiteral("&Import Project Source File"), "document-open");
    h->addWidget(m_import);
    h->addWidget(button("CommandDelete", QStringLiteral("&Delete Project"), "edit-delete"));
    h->addWidget(button("CommandPagePreview", QStringLiteral("Page Previe&w"), "document-print-preview"));
    h->addWidget(button("CommandCreateHeader", QStringLiteral("&Build HTML Header")));
    h->addWidget(button("CommandCreateFrontMatter", QStringLiteral("&Build Front Matter")));
    h->addWidget(
        button("CommandTagParagraphs", QStringLiteral("&Add Paragraph Tags to all Untagged Paragraphs")));
    h->addWidget(button("CommandTagAllChapters", QStringLiteral("Tag All Chapter&s")));
    auto* fontSize = button("CommandFontSize", QStringLiteral(" Font Si&ze (+/-)"), "zoom-in");
    fontSize->installEventFilter(this); // records the modifiers of the click
    h->addWidget(fontSize);
    m_quit = button("CommandQuit", QStringLiteral("&Quit"), "application-exit");
    m_quit->setMinimumWidth(90);
    // Aligned to the top so Quit stays level with the first line of buttons when they wrap.
    outer->addWidget(m_quit, 0, Qt::AlignTop);
    return row;
}

} // namespace qs
