/*
 * Builds the plain-Qt reference window. The constructor creates all six stock children in its
 * initializer list, with the form as their parent, places each at a fixed position, and wires
 * Exit, Escape and Go; nothing more needs calling.
 */
#include "stock_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

#include <limits>

namespace quendle::bench {

StockForm::StockForm(QWidget* parent)
    : QWidget(parent), count(new QSpinBox(this)), exit(new QPushButton(QStringLiteral("Exit"), this)),
      edit(new QLineEdit(this)), result(new QLabel(this)), start(new QSpinBox(this)),
      go(new QPushButton(QStringLiteral("Go"), this)) {
    setWindowTitle(QStringLiteral("Stock form"));
    setGeometry(466, 137, 198, 96);

    count->setGeometry(144, 8, 41, 22);
    // The spin box allows a single value and is disabled, so it counts only by its presence and
    // geometry.
    count->setRange(0, 1);
    count->setValue(1);
    count->setEnabled(false);

    exit->setGeometry(144, 32, 41, 25);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    edit->setGeometry(8, 8, 81, 21);
    // A QLineEdit stops at 32767 characters by default; lifting the limit lets a million-character
    // paste arrive whole.
    edit->setMaxLength(std::numeric_limits<int>::max());

    result->setGeometry(8, 32, 81, 25);
    result->setFrameStyle(QFrame::Panel | QFrame::Raised);
    result->setAlignment(Qt::AlignCenter);

    start->setGeometry(96, 8, 41, 22);
    start->setRange(1, 1);
    start->setValue(1);
    start->setEnabled(false);

    go->setGeometry(96, 32, 41, 25);
    connect(go, &QPushButton::clicked, this, [this] { result->setText(edit->text()); });
}

} // namespace quendle::bench
