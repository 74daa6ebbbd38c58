#pragma once

// Tool tips of the calculation choices: each choice says what it counts and
// when a seller picks it, in the list and on the closed box.

class QComboBox;

namespace gewinnrechner {

// For a box of the profit modes (net business, conservative cash).
void add_profit_mode_tips(QComboBox* combo);
// For the box of the Amazon fee basis (gross transaction, net sales).
void add_fee_basis_tips(QComboBox* combo);

}  // namespace gewinnrechner
