/*
 * Gives the constant 1, inline so that several sources may include it.
 */
#pragma once

inline int shelf() { return 1; }
