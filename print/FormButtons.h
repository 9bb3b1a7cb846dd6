// The closing row of the print forms built in code: "&Conferma" (201, the
// default button) and "&Annulla" (202) at the right, ending the form as
// accepted or rejected (through the form's own accept(), where it checks
// what was typed).
#pragma once

class QDialog;
class QHBoxLayout;

namespace drav::print {

QHBoxLayout* confirmCancelRow(QDialog* form);

}  // namespace drav::print
