/*
 * Builds the fixed-size, frameless start dialog. It stacks a logo, maker name, program name and
 * version line between two stretches, which centres them vertically. A style sheet colours and
 * sizes the labels by the object names given to each one.
 */
#include "splash.h"

#include "project/paths.h"
#include "store/appinfo.h"

#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace qs {

Splash::Splash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Splash"));
    setFixedSize(420, 260);
    // The label rules match the object names set below, so renaming a label drops its style.
    setStyleSheet(QStringLiteral("QDialog { background: #f7f3ea; border: 2px solid #5a4632; }"
                                 "QLabel#Maker { color: #5a4632; font-size: 18pt; }"
                                 "QLabel#Product { color: #2f5d50; font-size: 30pt; font-weight: bold; }"
                                 "QLabel#Version { color: #5a4632; }"));
    auto* layout = new QVBoxLayout(this);
    auto* logo = new QLabel(this);
    logo->setAlignment(Qt::AlignCenter);
    // Uses the theme's icon when the theme has one, and otherwise the icon file in the program
    // folder, drawn at 64 by 64 pixels.
    logo->setPixmap(
        QIcon::fromTheme(iconThemeName(), QIcon(Paths::fromEnvironment().programFolder + iconFile()))
            .pixmap(64, 64));
    auto* maker = new QLabel(makerName(), this);
    maker->setObjectName(QStringLiteral("Maker"));
    maker->setAlignment(Qt::AlignCenter);
    auto* product = new QLabel(programName(), this);
    product->setObjectName(QStringLiteral("Product"));
    product->setAlignment(Qt::AlignCenter);
    // The version comes from the build's major and minor macros. For example, 3 and 1 give
    // "Version 3.1".
    auto* version =
        new QLabel(QStringLiteral("Version %1.%2").arg(QS_VERSION_MAJOR).arg(QS_VERSION_MINOR), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(logo);
    layout->addWidget(maker);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addStretch();
}

} // namespace qs
