# The eraser's mutants: each the eraser's own code (programs/eraser/wipeplay.cpp)
# with one fault that a golden case must catch, put in as a text replaced at
# every place it stands, so that both colour modes' loops get it. "none" is
# the code unchanged, the control that shows the copy itself is sound.
set(ERASER_MUTANTS none clear-in-step-0 reverse-order skip-a-cell)

# Every cell goes in the first step, none in the others: the screen ends as
# black as it should.
set(ERASER_MUTANT_clear-in-step-0_FROM "pattern.cell[row * PATTERN_SIDE + column] == s")
set(ERASER_MUTANT_clear-in-step-0_TO "s == 0")
# The cells go from the last-numbered to the first.
set(ERASER_MUTANT_reverse-order_FROM "pattern.cell[row * PATTERN_SIDE + column] == s")
set(ERASER_MUTANT_reverse-order_TO "pattern.cell[row * PATTERN_SIDE + column] == 255 - s")
# The loop stops one step short: the cell numbered 255 stays.
set(ERASER_MUTANT_skip-a-cell_FROM "s < 256")
set(ERASER_MUTANT_skip-a-cell_TO "s < 255")
