#pragma once

#include "controls/button.h"
#include "controls/edit.h"
#include "controls/form.h"
#include "controls/panel.h"
#include "controls/spin_edit.h"

// The program's one window: the edit box, the start and count fields, the
// result panel and the two buttons, with the handlers that route their events
// to the selection rules.
class TForm1 : public quendle::ui::TForm {
    Q_OBJECT

public:
    quendle::ui::TSpinEdit* spe2;
    quendle::ui::TButton* btnExit;
    quendle::ui::TEdit* edt1;
    quendle::ui::TPanel* pnlres;
    quendle::ui::TSpinEdit* spe1;
    quendle::ui::TButton* btnGo;

public Q_SLOTS:
    void btnExitClick(QObject* Sender);
    void btnGoClick(QObject* Sender);
    void edt1Change(QObject* Sender);
    void spe1Change(QObject* Sender);

public:
    explicit TForm1(QWidget* parent = nullptr);
};

extern TForm1* Form1;
