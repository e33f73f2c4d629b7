/*
 * Declares top(), whose sum the program checks for its exit code.
 */
#pragma once
int top();
