/*
 * The main window: builds its controls from the generated layout and hands each event to the
 * selection rules, with the edit box's length and both spin fields' models.
 */
#include "Unit1.h"

#include "logic/selection.h"
#include "ui_Unit1.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : quendle::ui::TForm(parent) {
    Ui::TForm1 stored;
    stored.setupUi(this);
    // The layout object is local, so its control pointers are copied out first.
    spe2 = stored.spe2;
    btnExit = stored.btnExit;
    edt1 = stored.edt1;
    pnlres = stored.pnlres;
    spe1 = stored.spe1;
    btnGo = stored.btnGo;
    Loaded();
}

void TForm1::btnExitClick(QObject*) {
    Form1->close();
}

void TForm1::btnGoClick(QObject*) {
    // The rules pick a piece, counted in characters, whose text becomes the panel's caption.
    pnlres->SetCaption(edt1->Characters(quendle::rules::btnGoClick(edt1->Length(), spe1->Model(), spe2->Model())));
}

void TForm1::edt1Change(QObject*) {
    quendle::rules::edt1Change(edt1->Length(), spe1->Model(), spe2->Model());
}

void TForm1::spe1Change(QObject*) {
    quendle::rules::spe1Change(edt1->Length(), spe1->Model(), spe2->Model());
}
