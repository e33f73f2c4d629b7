/*
 * Gives the constant 2, inline so that several sources may include it.
 */
#pragma once

inline int part() { return 2; }
