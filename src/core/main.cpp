/*
 * Hands the command line to executarRotina and returns its result as the exit code.
 */
#include "core/Aplicacao.h"

int main(int argc, char** argv) { return executarRotina(argc, argv); }
