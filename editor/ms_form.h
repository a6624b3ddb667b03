#pragma once
// TMSForm: the model structure grid (parent, partner and name of each part). Its handlers come
// with the model editor's own work.
#include <QDialog>

namespace velquist {

class TMSForm : public QDialog {
    Q_OBJECT
public:
    TMSForm();
};

}  // namespace velquist
