// The accounting summary of a period: the period question, the sums and the
// one-page print.
#pragma once

namespace drav::invoicing {

// CONTABILITA: asks the period ("Contabilità"), works out the sums behind
// "Elaborazione in corso." and prints the page, previewed.
void contabilita();

}  // namespace drav::invoicing
