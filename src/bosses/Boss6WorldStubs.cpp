// Pattern operations of the last boss whose group has no source file yet: each does nothing.
// A group's block goes when its file comes.
#include "bosses/Boss6World.h"

// group 1
void Boss_6World::Pattern1_1() {}
void Boss_6World::Pattern1_2() {}
void Boss_6World::Pattern1_3() {}
void Boss_6World::Pattern1_4() {}
void Boss_6World::Pattern1_5() {}
void Boss_6World::Pattern1_6() {}
void Boss_6World::Pattern1_7() {}
void Boss_6World::Pattern1_8() {}

// group 2
void Boss_6World::Pattern2_1() {}
void Boss_6World::Pattern2_2() {}
void Boss_6World::Pattern2_3() {}
void Boss_6World::Pattern2_4() {}
void Boss_6World::Pattern2_5() {}
void Boss_6World::Pattern2_6() {}
void Boss_6World::Pattern2_7() {}
void Boss_6World::Pattern2_8() {}
void Boss_6World::Pattern2_9() {}
