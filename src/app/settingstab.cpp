/*
 * Shows the project's Settings row as a tab: one template column at a time in a large text box,
 * two previewer program paths, a default image width and buttons for the table windows and the
 * resources page. The template box and the width box are watched by eventFilter, so a focus-out
 * saves an edited template (Setting_LostFocus) or restores a rejected width. The path and width
 * boxes write their column on editingFinished, and the Browse buttons write at once after a pick.
 * reload reads every shown value again, but only once the store is open. Next Setting saves the
 * box first and then shows the following template.
 */
#include "settingstab.h"

#include "editorfont.h"

#include "project/external.h"
#include "project/settings.h"
#include "store/prompter.h"
#include "store/schema.h"
#include "store/store.h"
#include "text/crlftext.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qs {

namespace {

// Column names in the Settings row for the two program paths and the default image width, shared
// by reload, savePath, saveImageWidth and eventFilter.
const QString kKindleColumn = QStringLiteral("Kindle Previewer");
const QString kAdobeColumn = QStringLiteral("Adobe Previewer");
const QString kWidthColumn = QStringLiteral("DefaultImageWidthPct");

// Makes a push button that carries an object name, so that it can be found by that name.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

SettingsTab::SettingsTab(Store& store, const Paths& paths, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_store(store), m_paths(paths), m_prompter(prompter) {
    setObjectName(QStringLiteral("SettingsTab"));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("SettingLabel"));
    QFont labelFont = m_label->font();
    labelFont.setBold(true);
    labelFont.setPointSizeF(labelFont.pointSizeF() * 1.15);
    m_label->setFont(labelFont);

    m_setting = new QPlainTextEdit(this);
    m_setting->setObjectName(QStringLiteral("Setting"));
    m_setting->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_setting->setFont(editorFont(9));
    // Lets eventFilter see the box's FocusOut, which is the moment an edited template is written.
    m_setting->installEventFilter(this);
    setDisplayFontSize(9);

    auto* next = button(QStringLiteral("CommandNextSetting"), QStringLiteral("&Next Setting"), this);

    m_kindle = new QLineEdit(this);
    m_kindle->setObjectName(QStringLiteral("Kindle_Previewer"));
    m_adobe = new QLineEdit(this);
    m_adobe->setObjectName(QStringLiteral("Adobe_Previewer"));
    m_width = new QLineEdit(this);
    m_width->setObjectName(QStringLiteral("Text1"));
    // Only whole numbers from 1 to 100 count as acceptable, so an empty box, "0" or "150" is never
    // stored: saveImageWidth skips it and eventFilter puts the stored value back on focus-out.
    m_width->setValidator(new QIntValidator(1, 100, m_width));
    // Keeps the box just wide enough for five digit-width characters plus 16 pixels of padding.
    m_width->setMaximumWidth(m_width->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_width->setAlignment(Qt::AlignRight);
    // Watched for FocusOut so that a rejected width is replaced by the stored one.
    m_width->installEventFilter(this);
    auto* browseKindle = button(QStringLiteral("CommandBrowseKindle"), QStringLiteral("Browse..."), this);
    auto* browseAdobe = button(QStringLiteral("CommandBrowseAdobe"), QStringLiteral("Browse..."), this);
    browseKindle->setToolTip(QStringLiteral("Choose the Kindle Previewer program"));
    browseAdobe->setToolTip(QStringLiteral("Choose the Adobe Digital Editions program"));

    auto* fontList = button(QStringLiteral("CommandFontList"), QStringLiteral("&Font List"), this);
    auto* tagForm = button(QStringLiteral("CommandTagForm"), QStringLiteral("Open &Tags Form"), this);
    auto* printSettings =
        button(QStringLiteral("CommandPrintSettings"), QStringLiteral("&Print Project Settings"), this);
    auto* resources = button(QStringLiteral("CommandResources"), QStringLiteral("Internet &Resources"), this);

    auto* head = new QHBoxLayout;
    head->addWidget(m_label, 1);
    head->addWidget(next);

    auto* fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    // Adds a right-aligned caption whose shortcut moves focus to `box`. Without a browse button
    // the box spans columns 1 and 2, so every row reaches the same right edge.
    auto addRow = [&](int row, const QString& caption, QWidget* box, QWidget* browse) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(box);
        fields->addWidget(l, row, 0, Qt::AlignRight);
        fields->addWidget(box, row, 1, 1, browse ? 1 : 2);
        if (browse)
            fields->addWidget(browse, row, 2);
    };
    addRow(0, QStringLiteral("Kindle Previewer exe path "), m_kindle, browseKindle);
    addRow(1, QStringLiteral("Adobe® Digital Editions exe path "), m_adobe, browseAdobe);
    auto* widthRow = new QHBoxLayout;
    widthRow->setContentsMargins(0, 0, 0, 0);
    widthRow->addWidget(m_width);
    widthRow->addStretch(1);
    auto* widthHolder = new QWidget(this);
    widthHolder->setLayout(widthRow);
    addRow(2, QStringLiteral("Kindle and ePUB Default Image Width ( % ) "), widthHolder, nullptr);
    // The caption's buddy was set to the holder widget, which takes no focus, so it is pointed at
    // the line edit inside it.
    static_cast<QLabel*>(fields->itemAtPosition(2, 0)->widget())->setBuddy(m_width);

    auto* tables = new QHBoxLayout;
    tables->addWidget(printSettings);
    tables->addWidget(fontList);
    tables->addWidget(tagForm);
    tables->addStretch(1);
    tables->addWidget(resources);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_setting, 1);
    layout->addSpacing(4);
    layout->addLayout(fields);
    layout->addSpacing(4);
    layout->addLayout(tables);

    connect(next, &QPushButton::clicked, this, &SettingsTab::CommandNextSetting_Click);
    connect(browseKindle, &QPushButton::clicked, this, &SettingsTab::CommandBrowseKindle_Click);
    connect(browseAdobe, &QPushButton::clicked, this, &SettingsTab::CommandBrowseAdobe_Click);
    connect(fontList, &QPushButton::clicked, this, &SettingsTab::CommandFontList_Click);
    connect(printSettings, &QPushButton::clicked, this, &SettingsTab::CommandPrintSettings_Click);
    connect(tagForm, &QPushButton::clicked, this, &SettingsTab::CommandTagForm_Click);
    connect(resources, &QPushButton::clicked, this, &SettingsTab::CommandResources_Click);
    // editingFinished fires on Enter or loss of focus, so each path is written when the user
    // leaves the box. Text set in code does not fire it.
    connect(m_kindle, &QLineEdit::editingFinished, this, [this] { savePath(m_kindle, kKindleColumn); });
    connect(m_adobe, &QLineEdit::editingFinished, this, [this] { savePath(m_adobe, kAdobeColumn); });
    connect(m_width, &QLineEdit::editingFinished, this, &SettingsTab::saveImageWidth);

    // Starts on the first template column. reload and showTemplate then keep whichever column is
    // current.
    m_column = schema::templateColumns().constFirst();
    // The main window makes this page before it opens the database, and fills it once it has
    // (reading now would show the store's error box at every start).
    if (m_store.isOpen())
        reload();
}

// A size of zero or less is ignored, so the box keeps its current font.
void SettingsTab::setDisplayFontSize(int points) {
    if (points <= 0)
        return;
    QFont f = m_setting->font();
    f.setPointSize(points);
    m_setting->setFont(f);
}

void SettingsTab::reload() {
    // The main window builds this page before start-up opens the database; it reloads it then.
    if (!m_store.isOpen())
        return;
    // Shows the current template again, not the first one, so a reload does not jump back.
    showTemplate(m_column);
    m_kindle->setText(readSetting(m_store, kKindleColumn));
    m_adobe->setText(readSetting(m_store, kAdobeColumn));
    m_width->setText(readSetting(m_store, kWidthColumn));
}

void SettingsTab::showTemplate(const QString& column) {
    m_column = column;
    // The stored text is converted for the widget here, and Setting_LostFocus converts it back
    // when saving. Clearing the modified flag stops a freshly loaded text from counting as an edit
    // and being written back at the next focus-out.
    m_setting->setPlainText(crlf::toWidget(readSetting(m_store, column)));
    m_setting->document()->setModified(false);
    m_label->setText(settingLabel(column));
}

void SettingsTab::Setting_LostFocus() {
    // Only an edited text is written, so that merely passing through the box changes nothing.
    if (!m_setting->document()->isModified())
        return;
    // The flag is cleared only when the write succeeds, so a failed write is tried again at the
    // next focus-out.
    if (writeSetting(m_store, m_column, crlf::toStored(crlf::fromDocument(*m_setting->document()))))
        m_setting->document()->setModified(false);
}

void SettingsTab::CommandNextSetting_Click() {
    // The box normally lost the focus to this button and has been saved already; a click that
    // did not take the focus (a shortcut, a test) must not lose the edit either.
    Setting_LostFocus();
    // The comparison ignores case. When the following column is the current one, the box is left
    // as it is and no reload takes place.
    const QString next = nextTemplateColumn(schema::templateColumns(), m_column);
    if (next.compare(m_column, Qt::CaseInsensitive) != 0)
        showTemplate(next);
}

// Writes the box's text as it stands, even when it is empty.
void SettingsTab::savePath(QLineEdit* box, const QString& column) {
    writeSetting(m_store, column, box->text());
}

// For example, "45" is stored as the integer 45. Text that the validator does not fully accept is
// not written at all.
void SettingsTab::saveImageWidth() {
    if (m_width->hasAcceptableInput())
        writeSetting(m_store, kWidthColumn, m_width->text().toInt());
}

void SettingsTab::CommandBrowseKindle_Click() {
    // setText does not emit editingFinished, so the picked path is saved explicitly.
    m_kindle->setText(pickProgramFile(m_prompter));
    savePath(m_kindle, kKindleColumn);
}

void SettingsTab::CommandBrowseAdobe_Click() {
    m_adobe->setText(pickProgramFile(m_prompter));
    savePath(m_adobe, kAdobeColumn);
}

void SettingsTab::CommandFontList_Click() {
    openTableWindow(TableWindow::Kind::FontList);
}
void SettingsTab::CommandPrintSettings_Click() {
    openTableWindow(TableWindow::Kind::PrintSettings);
}
void SettingsTab::CommandTagForm_Click() {
    openTableWindow(TableWindow::Kind::Tags);
}

void SettingsTab::CommandResources_Click() {
    openWebLink(m_store, m_prompter, WebLink::Resources);
}

// The window is a local object that is shown modally and destroyed when exec returns. If the table
// cannot be opened, the prompter shows the reason and no window appears. The window's windowClosed
// is forwarded as this tab's tableWindowClosed.
void SettingsTab::openTableWindow(TableWindow::Kind kind) {
    Pause(0.5);
    TableWindow w(kind, m_store, window());
    if (!w.isReady()) {
        m_prompter.message(w.errorText());
        return;
    }
    connect(&w, &TableWindow::windowClosed, this, &SettingsTab::tableWindowClosed);
    w.exec();
}

// The event always goes on to the base filter, so both watched boxes still receive their own
// FocusOut handling.
bool SettingsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_setting)
            Setting_LostFocus();
        // A width that is not a whole number from 1 to 100 is not stored; show the stored one again.
        else if (watched == m_width && !m_width->hasAcceptableInput())
            m_width->setText(readSetting(m_store, kWidthColumn));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qs
