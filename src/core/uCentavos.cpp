#include "core/uCentavos.h"

#include <QtGlobal>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace uCentavos {

namespace {

// A double as the decimal it was written as (its shortest text that reads back the same, at most
// 17 digits): pMantissa x 10^pExpoente.
void decimalDe(double pValor, qint64& pMantissa, int& pExpoente) {
    char texto[64];
    const auto fim = std::to_chars(texto, texto + sizeof texto, pValor).ptr;
    qint64 m = 0;
    int e = 0;
    bool fracao = false, negativo = false;
    for (const char* c = texto; c < fim; ++c) {
        if (*c == '-') {
            negativo = true;
        } else if (*c == '.') {
            fracao = true;
        } else if (*c == 'e') {
            e += std::atoi(c + 1);
            break;
        } else {
            m = m * 10 + (*c - '0');
            if (fracao) --e;
        }
    }
    pMantissa = negativo ? -m : m;
    pExpoente = e;
}

}   // namespace

// pDividendo / pDivisor in cents, rounded half to even on the decimal values as written (10.05 / 2
// is 5.02, not the binary 5.025000000000000355... rounded up). pDivisor is finite and not 0.
double centavosDaDivisao(double pDividendo, double pDivisor) {
    constexpr qint64 kMaximo = std::numeric_limits<qint64>::max();
    qint64 a = 0, b = 0;
    int ea = 0, eb = 0;
    decimalDe(pDividendo, a, ea);
    decimalDe(pDivisor, b, eb);
    const bool negativo = (a < 0) != (b < 0);
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    int escala = ea - eb + 2;   // the quotient in cents is a * 10^escala / b
    qint64 q = 0, resto = 0, divisor = b;
    if (escala >= 0) {
        // Long division, one decimal place at a time: resto < b, so resto * 10 fits.
        q = a / b;
        resto = a % b;
        for (; escala > 0; --escala) {
            if (q > kMaximo / 10 - 9)
                return std::nearbyint(pDividendo / pDivisor * 100.0) / 100.0;   // beyond any price
            q = q * 10 + resto * 10 / b;
            resto = resto * 10 % b;
        }
    } else {
        for (; escala < 0 && divisor <= kMaximo / 10; ++escala) divisor *= 10;
        if (escala < 0) return 0.0;   // far below a cent
        q = a / divisor;
        resto = a % divisor;
    }
    const qint64 falta = divisor - resto;   // resto against half the divisor, without overflow
    if (resto > falta || (resto == falta && q % 2 != 0)) ++q;
    return static_cast<double>(negativo ? -q : q) / 100.0;
}

double emCentavos(double pValor) {
    return std::isfinite(pValor) ? centavosDaDivisao(pValor, 1.0) : pValor;
}

}   // namespace uCentavos
