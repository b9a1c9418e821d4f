#pragma once
// Money rounded to cents on the decimal values as written: a double counts as its shortest text
// that reads back the same (10.05, not the binary 10.050000000000000710...), and the cents are
// rounded half to even from there, so an amount never moves by the binary error of its double.

namespace uCentavos {

// pDividendo / pDivisor in cents (10.05 / 2 is 5.02, not 5.03). pDivisor is finite and not 0.
double centavosDaDivisao(double pDividendo, double pDivisor);
// pValor in cents: 1234.5678 is 1234.57, 0.125 is 0.12, 2.675 is 2.68.
double emCentavos(double pValor);

}   // namespace uCentavos
