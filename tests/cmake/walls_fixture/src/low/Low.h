/*
 * Declares low(), on which mid() and top() build their sums.
 */
#pragma once
int low();
