/*
 * Declares the one function that low/low.cpp calls and high/high.cpp defines.
 */
#pragma once
int high_value();
