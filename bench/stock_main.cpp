// The stock form as a program of its own, for the whole-process figures.
#include <QApplication>

#include "stock_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quendle::bench::StockForm form;
    form.show();
    return QApplication::exec();
}
