#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quendle::bench {

// The reference every figure is measured against: the same six controls with
// the same geometry, put together from stock Qt widgets in the plainest way a
// developer would, with nothing of our own.
class StockForm : public QWidget {
    Q_OBJECT

public:
    explicit StockForm(QWidget* parent = nullptr);

    QSpinBox* count;
    QPushButton* exit;
    QLineEdit* edit;
    QLabel* result;
    QSpinBox* start;
    QPushButton* go;
};

} // namespace quendle::bench
