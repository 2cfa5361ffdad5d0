#pragma once
#include <QDialog>

namespace qs {

// The start window: product words, logo and version line, shown for three seconds.
class Splash : public QDialog {
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);
};

} // namespace qs
