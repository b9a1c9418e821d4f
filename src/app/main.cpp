/*
 * Process entry: passes argc and argv to executarRotina and returns its code.
 */
#include "app/Programa.h"

int main(int argc, char** argv) { return executarRotina(argc, argv); }
