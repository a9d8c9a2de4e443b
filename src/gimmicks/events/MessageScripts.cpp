/*
 * Holds the stage messages as constant tables and looks them up by id. A scripted message is a
 * fixed sequence of lines, each with a face, a voice, two numbers and a text. kScripts lists the
 * scripts in id order, so finding one is a range check and an index. A random message instead
 * gives each of faces 1 to 4 its own list of alternatives; FindRandomMessage returns the row's
 * shared settings and FindRandomLine one alternative, chosen by the caller. Every lookup returns a
 * pointer into static tables, or null for an id, face or choice out of range.
 */
#include "gimmicks/events/MessageScripts.h"

#include <iterator>

namespace {

// Each helper pairs a fixed voice source with the number given, unchanged: A(19) is number 19 of
// the VOICE_OF_ASUKA source. This keeps each line of the tables below short.
constexpr stMessageVoice A(int n) { return {VOICE_OF_ASUKA, n}; }
constexpr stMessageVoice T(int n) { return {VOICE_OF_TSUBAKI, n}; }
constexpr stMessageVoice H(int n) { return {VOICE_OF_HINA, n}; }
constexpr stMessageVoice C(int n) { return {VOICE_OF_COELA, n}; }
constexpr stMessageVoice P(int n) { return {VOICE_OF_HEROINE, n}; }
// A value-initialised voice for lines with no voice number, such as the broken-up lines of message
// 8, the fifth face-2 alternative of message 101 and the seventh face-4 alternative of message
// 104.
constexpr stMessageVoice NONE{};

// Faces: 1 Asuka, 2 Tsubaki, 3 Hina, 4 Coela, 5 Coela's second picture, 7 the heroine.
// Each script's first line sets the name bars (80, 100 for message 4).

// 0: the friends get in touch.
constexpr stMessageLine kMsg0[] = {
    {1, A(0), 290, 80, u"　やっほー！かりそちゃん！"},
    {3, H(26), 290, 0, u"　こっちの声、ちゃんと届いてる？"},
    {2, T(7), 290, 0, u"　離れていても、私たちがお手伝いしますね。"},
    {7, P(62), 240, 0, u"　うん！みんなの声、ばっちり聞こえるよ！"},
};
// 1: the sea; swimming feels light.
constexpr stMessageLine kMsg1[] = {
    {3, H(4), 290, 80, u"　わぁ、海だよ！水の中も進めるみたい。"},
    {7, P(82), 240, 0, u"　ほんとだ、泳ぐと体が軽い！"},
    {3, H(2), 240, 0, u"　ジャンプを押すと、すいすい泳げるよ。"},
    {7, P(62), 240, 0, u"　よーし、潜ってみよう！"},
};
// 2: a shop door.
constexpr stMessageLine kMsg2[] = {
    {3, H(12), 290, 80, u"　あっ、あそこの扉はお店だよ！"},
    {7, P(90), 240, 0, u"　お買い物できるの？"},
    {3, H(27), 240, 0, u"　集めたお金で、いろいろ買えるんだって。"},
};
// 3: a switch to hit with magic.
constexpr stMessageLine kMsg3[] = {
    {1, A(19), 290, 80, u"　スイッチだ！叩いちゃえ叩いちゃえ～♪"},
    {2, T(52), 240, 0, u"　魔法を当てれば動くはずです。"},
    {7, P(90), 240, 0, u"　えいっ、やってみる！"},
};
// 4: a swarm of jellyfish on the beach.
constexpr stMessageLine kMsg4[] = {
    {2, T(23), 290, 100, u"　浜辺にクラゲがたくさん集まっていますね。"},
    {1, A(25), 240, 0, u"　うわー、ぷよぷよがいっぱい！"},
    {3, H(5), 240, 0, u"　気をつけて進んでね！"},
};
// 5: every enemy here must be beaten.
constexpr stMessageLine kMsg5[] = {
    {2, T(21), 290, 80, u"　ここは敵を全部倒さないと進めないようです。"},
    {1, A(9), 240, 0, u"　かりそちゃんなら楽勝だよ！"},
    {2, T(11), 240, 0, u"　囲まれないように気をつけてくださいね。"},
};
// 6: a big enemy.
constexpr stMessageLine kMsg6[] = {
    {3, H(10), 290, 80, u"　大きな敵がいるよ！"},
    {7, P(85), 240, 0, u"　負けないんだから！"},
};
// 7: a hot place; ice or water magic wanted.
constexpr stMessageLine kMsg7[] = {
    {1, A(16), 290, 80, u"　ここ、すっごく暑いね～。"},
    {2, T(51), 240, 0, u"　氷や水の魔法があると楽になりそうです。"},
    {7, P(90), 240, 0, u"　魔法、探してみるね！"},
};
// 8: the connection breaks up.
constexpr stMessageLine kMsg8[] = {
    {3, NONE, 290, 80, u"　かりそちゃ…ん…声が…ザザッ…"},
    {7, NONE, 240, 0, u"　ヒナ？よく聞こえないよ！"},
    {3, NONE, 240, 0, u"　…ザザ…ッ…"},
    {7, P(89), 240, 0, u"　切れちゃった…。"},
    {7, P(76), 240, 0, u"　ひとりでも、がんばらなきゃ！"},
};
// 9: a friendly dolphin.
constexpr stMessageLine kMsg9[] = {
    {2, T(30), 290, 80, u"　イルカさんが遊びに来ましたよ。"},
    {7, P(63), 240, 0, u"　かわいい！乗せてくれるのかな？"},
    {3, H(24), 240, 0, u"　仲良くなれるといいね！"},
};
// 10: cold water.
constexpr stMessageLine kMsg10[] = {
    {1, A(17), 290, 80, u"　この水、すっごく冷たいよ！"},
    {5, NONE, 240, 0, u"　冷たい水には長く入らないでくださいね。"},
    {1, A(18), 240, 0, u"　えっ、今の声だれ？"},
    {7, NONE, 240, 0, u"　…誰だろう？"},
};
// 11: upside down in the dream world.
constexpr stMessageLine kMsg11[] = {
    {7, P(75), 290, 80, u"　あれれ、さかさまになっちゃった！"},
    {7, P(78), 240, 0, u"　夢の世界って不思議…。"},
    {5, NONE, 240, 0, u"　ここでは上と下が入れかわるのです。"},
    {7, P(74), 240, 0, u"　頭がくらくらしてきた～。"},
};
// 12: two paths to choose from.
constexpr stMessageLine kMsg12[] = {
    {5, NONE, 290, 80, u"　道がふたつに分かれています。"},
    {5, NONE, 240, 0, u"　どちらを選ぶかはあなた次第です。"},
    {7, P(76), 240, 0, u"　うーん、どっちにしよう？"},
};
// 13: the top of a climb, a door.
constexpr stMessageLine kMsg13[] = {
    {7, P(90), 290, 80, u"　はぁ…っはぁ…っ。登りきったわ！ この扉を開ければ…！"},
};
// 14-16: cheers (no leading space).
constexpr stMessageLine kMsg14[] = {{1, A(24), 290, 80, u"いけいけーかりそちゃん！"}};
// One line only, so Script records a count of 1 for it; 14 and 16 are the same.
constexpr stMessageLine kMsg15[] = {{2, T(33), 290, 80, u"がんばってくださーい！"}};
constexpr stMessageLine kMsg16[] = {{3, H(28), 290, 80, u"ファイトだよー！"}};
// 17: Coela praises the heroine; the bracelet.
constexpr stMessageLine kMsg17[] = {
    {4, C(53), 290, 80, u"　お見事です、かりそさん。"},
    {7, P(90), 240, 0, u"　えっ、あなたは…？"},
    {7, P(63), 240, 0, u"　ずっと声をかけてくれてた人？"},
    {4, C(68), 240, 0, u"　はい。コエラと申します。"},
    {7, P(87), 240, 0, u"　よろしくね、コエラさん！"},
    {4, C(70), 240, 0, u"　その腕輪、とてもよく似合っていますね。"},
    {4, C(55), 240, 0, u"　腕輪があなたの魔法を支えているのです。"},
    {7, P(86), 240, 0, u"　この腕輪、そんなにすごいんだ…。"},
    {4, C(58), 240, 0, u"　大切にしてくださいね。"},
    {7, NONE, 240, 0, u"　うん、大事にする！"},
};
// 18: a warm cave; names; the volcano ahead.
constexpr stMessageLine kMsg18[] = {
    {7, P(82), 290, 80, u"　この洞窟、なんだかあったかい。"},
    {7, P(81), 240, 0, u"　コエラさん、いる？"},
    {4, C(54), 310, 0, u"　はい、ここにいますよ。"},
    {7, P(84), 310, 0, u"　ねえ、どうしてわたしの名前を知ってたの？"},
    {7, NONE, 240, 0, u"　まだ名乗ってなかったよね？"},
    {4, C(44), 310, 0, u"　ふふ、名前は大切なものですから。"},
    {4, C(43), 270, 0, u"　いつか、きちんとお話しします。"},
    {7, NONE, 280, 0, u"　うーん、なんだか気になる…。"},
    {7, P(67), 310, 0, u"　この先には何があるの？"},
    {4, C(25), 280, 0, u"　火の山が待っています。"},
    {4, C(50), 310, 0, u"　暑さに気をつけて進んでください。"},
    {7, P(83), 280, 0, u"　わかった、行ってくるね！"},
};
// 19: a cold, beautiful place.
constexpr stMessageLine kMsg19[] = {
    {7, P(72), 290, 80, u"　さむーい！でも、きれい…。"},
    {5, C(59), 240, 0, u"　氷の景色を楽しんでくださいね。"},
    {7, P(64), 310, 0, u"　キラキラしてて宝石みたい！"},
    {7, P(63), 310, 0, u"　すべらないように行こうっと。"},
};
// 20: a castle (the fifth line sets the bars to 80 again).
constexpr stMessageLine kMsg20[] = {
    {3, H(11), 290, 80, u"　大きなお城が見えてきたよ！"},
    {2, T(28), 240, 0, u"　中は入り組んでいるようです。"},
    {1, A(20), 310, 0, u"　お宝がありそうな予感！"},
    {7, P(65), 310, 0, u"　よーし、探検だ！"},
    {3, H(23), 290, 80, u"　迷子にならないでね。"},
};
// 21: switching magic (bars 100 from the third line on).
constexpr stMessageLine kMsg21[] = {
    {1, A(17), 290, 80, u"　魔法はふたつまで持てるんだよ。"},
    {7, NONE, 310, 0, u"　切りかえて使えばいいんだね。"},
    {1, A(4), 310, 100, u"　場所に合わせて使い分けてね！"},
};
// 22: rocks ahead to break.
constexpr stMessageLine kMsg22[] = {
    {4, C(27), 290, 80, u"　この先は岩でふさがっています。"},
    {7, P(63), 270, 0, u"　魔法で壊して進もう！"},
};
// 23: contact restored.
constexpr stMessageLine kMsg23[] = {
    {3, H(25), 290, 80, u"　かりそちゃん！聞こえる？"},
    {7, P(68), 240, 0, u"　ヒナ！やっとつながった！"},
    {3, H(26), 310, 0, u"　よかった～、心配したんだよ！"},
    {2, T(20), 310, 0, u"　ずっと呼びかけていたんですよ。"},
    {1, A(34), 240, 0, u"　おかえり、かりそちゃん！"},
    {7, NONE, 310, 0, u"　みんな、ありがとう。"},
    {3, H(32), 270, 0, u"　これからまた一緒だよ。"},
    {7, P(62), 280, 0, u"　うん！"},
};
// 24: a voice asks for help.
constexpr stMessageLine kMsg24[] = {
    {4, C(60), 350, 80, u"　…どうか、助けてください…。"},
    {7, P(88), 350, 0, u"　今の声…誰かが呼んでる？"},
};
// 25: contact in the dream; look for the key.
constexpr stMessageLine kMsg25[] = {
    {3, H(0), 340, 80, u"　かりそちゃん、夢の中まで声が届いたよ！"},
    {7, P(68), 340, 0, u"　ヒナ！ここでも話せるんだ！"},
    {3, H(23), 340, 0, u"　この世界から出るには、鍵がいるみたい。"},
    {7, P(63), 310, 0, u"　鍵？どこにあるの？"},
    {3, H(38), 330, 0, u"　どこかに隠されているはずだよ。"},
    {7, P(85), 310, 0, u"　わかった、探してみる！"},
    {3, H(51), 270, 0, u"　気をつけてね！"},
};
// 26: a powerful boss.
constexpr stMessageLine kMsg26[] = {
    {3, H(47), 340, 80, u"　すごい力を感じるよ…！"},
    {1, A(1), 340, 0, u"　かりそちゃん、負けないで！"},
    {2, T(46), 340, 0, u"　私たちがついています。"},
    {7, P(66), 340, 0, u"　絶対に勝ってみせる！"},
};

// Takes the array by reference, so N is deduced from the array itself and the count cannot fall
// out of step when lines are added or removed. Example: kMsg13 gives a count of 1, kMsg17 a count
// of 10 and kMsg18 a count of 12. Being constexpr, it can fill the kScripts table at compile time.
template <size_t N>
constexpr stMessageScript Script(const stMessageLine (&lines)[N]) {
    return {lines, static_cast<int>(N)};
}

// The position is the message id: kMsg0 sits at index 0 and kMsg26 at index 26, so a new script
// has to go in at the index of its id. Each entry points at a namespace-scope array with static
// storage, so the pointers FindMessageScript returns stay valid for the whole run.
constexpr stMessageScript kScripts[SCRIPTED_MESSAGES] = {
    Script(kMsg0),  Script(kMsg1),  Script(kMsg2),  Script(kMsg3),  Script(kMsg4),  Script(kMsg5),  Script(kMsg6),
    Script(kMsg7),  Script(kMsg8),  Script(kMsg9),  Script(kMsg10), Script(kMsg11), Script(kMsg12), Script(kMsg13),
    Script(kMsg14), Script(kMsg15), Script(kMsg16), Script(kMsg17), Script(kMsg18), Script(kMsg19), Script(kMsg20),
    Script(kMsg21), Script(kMsg22), Script(kMsg23), Script(kMsg24), Script(kMsg25), Script(kMsg26),
};

// Random lines by message, then speaker (faces 1-4), then choice.
struct stSpeakerLines {
    // Points at one speaker's alternatives for one random message.
    const stRandomLine* lines;
    // Bounds the choice in FindRandomLine; it comes from the array's size through Lines.
    int count;
};

// Same deduction as Script: the count is the array's own size, six for k100A and ten for k104A.
template <size_t N>
constexpr stSpeakerLines Lines(const stRandomLine (&lines)[N]) {
    return {lines, static_cast<int>(N)};
}

// 100: consolation after a miss.
constexpr stRandomLine k100A[] = {{A(35), u"　どんまいどんまーい！"}, {A(1), u"　次はいけるよ！"},
                                  {A(4), u"　落ちこまないで！"},     {A(4), u"　まだまだこれから！"},
                                  {A(37), u"　ファイトー！"},        {A(1), u"　気にしない気にしない！"}};
// Each speaker of a row has a separate array; in message 100 all four have six alternatives, so
// choices 0 to 5 are valid.
constexpr stRandomLine k100T[] = {{T(43), u"　焦らずいきましょう。"},   {T(2), u"　次はきっと大丈夫です。"},
                                  {T(41), u"　少し休みますか？"},       {T(8), u"　落ち着いていきましょう。"},
                                  {T(44), u"　失敗は成功のもとです。"}, {T(8), u"　よく見れば抜けられますよ。"}};
constexpr stRandomLine k100H[] = {{H(0), u"　大丈夫？痛くなかった？"}, {H(29), u"　もう一回がんばろう！"},
                                  {H(31), u"　ヒナも応援してるよ！"},  {H(50), u"　惜しかったね！"},
                                  {H(30), u"　ゆっくりでいいよ。"},     {H(31), u"　次はいけるって！"}};
constexpr stRandomLine k100C[] = {{C(40), u"　負けないでください。"}, {C(30), u"　無理はしないでくださいね。"},
                                  {C(39), u"　ひと休みしましょう。"}, {C(30), u"　あなたならできます。"},
                                  {C(40), u"　あきらめないで。"},     {C(40), u"　私も祈っています。"}};
// 101: praise after a cleared arena.
constexpr stRandomLine k101A[] = {{A(3), u"　やったー！全部倒したね！"}, {A(13), u"　かりそちゃん強ーい！"},
                                  {A(37), u"　さすがだね！"},            {A(31), u"　かっこよかったよ！"},
                                  {A(31), u"　ばっちりだね！"}};
// The fifth alternative has no voice number, unlike the other four.
constexpr stRandomLine k101T[] = {{T(40), u"　お見事です。"},         {T(37), u"　すばらしい戦いでした。"},
                                  {T(39), u"　お疲れさまです。"},     {T(38), u"　見事な腕前ですね。"},
                                  {NONE, u"　やりましたね。"}};
constexpr stRandomLine k101H[] = {{H(35), u"　すごいすごい！"}, {H(35), u"　やったね！"},
                                  {H(36), u"　ヒナ、感動しちゃった！"}, {H(16), u"　かっこいい！"},
                                  {H(16), u"　無事でよかった！"}};
constexpr stRandomLine k101C[] = {{C(53), u"　お強いですね。"},           {C(58), u"　すてきです。"},
                                  {C(29), u"　さあ、先へ進みましょう。"}, {C(51), u"　お疲れさまでした。"},
                                  {C(53), u"　見事な勝利です。"}};
// 102: a checkpoint.
constexpr stRandomLine k102A[] = {{A(7), u"　チェックポイントだよ！"}, {A(6), u"　ここまで来たね！"},
                                  {A(7), u"　ひと安心だね！"},         {A(6), u"　ここからまたがんばろ！"}};
// Four alternatives per speaker in message 102, so any choice of 4 or more returns null.
constexpr stRandomLine k102T[] = {{T(19), u"　チェックポイントです。"}, {T(19), u"　ここで記録しておきますね。"},
                                  {T(53), u"　順調ですね。"},           {T(19), u"　安らぎのチェックポイントです。"}};
constexpr stRandomLine k102H[] = {{H(17), u"　チェックポイント、通過！"}, {H(18), u"　ちょっと休憩しよう！"},
                                  {H(18), u"　いい調子だよ！"},           {H(17), u"　ここまで来れば安心！"}};
constexpr stRandomLine k102C[] = {{C(66), u"　よかった、ひと安心です。"}, {C(32), u"　ほっとしましたね。"},
                                  {C(49), u"　この先もお気をつけて。"},   {C(66), u"　ここまでよく来ましたね。"}};
// 103: encouragement before a fight.
constexpr stRandomLine k103A[] = {{A(1), u"　いっけー！"},        {A(44), u"　がんばって！"},
                                  {A(1), u"　負けるなー！"},      {A(4), u"　ファイトだよ！"},
                                  {A(1), u"　やっつけちゃえ！"},  {A(4), u"　応援してるよ！"}};
// Six alternatives again, so choices 0 to 5 work for every speaker of message 103.
constexpr stRandomLine k103T[] = {{T(46), u"　油断しないでくださいね。"},   {T(52), u"　落ち着いていけば勝てます。"},
                                  {T(51), u"　相手をよく見てください。"},   {T(53), u"　準備はいいですか？"},
                                  {T(50), u"　気を引きしめていきましょう。"}, {T(50), u"　ご武運を。"}};
constexpr stRandomLine k103H[] = {{H(46), u"　強そうな気配がするよ！"}, {H(33), u"　気をつけて！"},
                                  {H(13), u"　ヒナもついてるよ！"},     {H(48), u"　がんばろうね！"},
                                  {H(47), u"　負けないで！"},           {H(46), u"　かりそちゃんならできる！"}};
constexpr stRandomLine k103C[] = {{C(40), u"　負けないでください。"},     {C(49), u"　お気をつけて。"},
                                  {C(61), u"　あなたの力を信じています。"}, {C(48), u"　お祈りしています。"},
                                  {C(48), u"　どうかご無事で。"},         {C(28), u"　さあ、いきましょう。"}};
// 104: idle chatter on an ordinary map.
constexpr stRandomLine k104A[] = {
    {A(8), u"　お腹すいたね～。"},   {A(18), u"　今日はいい天気だね！"}, {A(23), u"　何かおもしろいことないかな？"},
    {A(14), u"　かりそちゃん、元気？"}, {A(18), u"　あとで遊ぼうね！"},   {A(12), u"　ねえねえ、聞いてる？"},
    {A(28), u"　お宝ないかな～。"},   {A(19), u"　ふんふふ～ん♪"},       {A(12), u"　のんびりいこうよ！"},
    {A(23), u"　おやつ何にしようかな。"}};
// Message 104 has the longest lists: ten alternatives per speaker, choices 0 to 9.
constexpr stRandomLine k104T[] = {
    {T(16), u"　今日の運勢は…末吉です。"}, {T(15), u"　今日の運勢は…中吉です。"},
    {T(15), u"　今日の運勢は…大吉です。"}, {T(15), u"　お茶がおいしいです。"},
    {T(17), u"　本を読んでいました。"},     {T(27), u"　道はまだ続いていますね。"},
    {T(26), u"　お花がきれいですね。"},     {T(22), u"　少し眠くなってきました。"},
    {T(30), u"　地図を確認しておきますね。"}, {T(6), u"　いいお天気ですね。"}};
constexpr stRandomLine k104H[] = {
    {H(6), u"　ヒナ、お菓子作ったんだ！"}, {H(3), u"　ねえ、歌でも歌う？"},   {H(27), u"　お散歩日和だね！"},
    {H(38), u"　この辺、なんだか落ち着く～。"}, {H(11), u"　かりそちゃん、がんばってるね！"},
    {H(11), u"　のんびりもいいよね。"},   {H(14), u"　あ、ちょうちょ！"},     {H(27), u"　ふわぁ…眠い…。"},
    {H(27), u"　今日は何の日だっけ？"},   {H(27), u"　えへへ、呼んでみただけ！"}};
// The seventh alternative, choice 6, has no voice number.
constexpr stRandomLine k104C[] = {
    {C(40), u"　ごきげんいかがですか？"}, {C(49), u"　お気をつけて進んでください。"},
    {C(61), u"　あなたを見守っています。"}, {C(49), u"　道に迷っていませんか？"},
    {C(66), u"　穏やかな場所ですね。"},     {C(33), u"　ふふ、楽しそうですね。"},
    {NONE, u"　……。"},                   {C(33), u"　ふふふ。"},
    {C(36), u"　この先が気になりますね。"}, {C(36), u"　不思議な場所ですね。"}};

// One row per random message: the settings FindRandomMessage hands out, followed by the four
// speakers' lists that FindRandomLine picks from.
struct stRandomTable {
    stRandomMessage message;
    // Index 0 belongs to face 1; FindRandomLine subtracts 1 from the face before indexing.
    stSpeakerLines speakers[4];  // faces 1-4
};

// Rows run in id order from FIRST_RANDOM_MESSAGE. In every row the second settings value is one
// less than each speaker's count: 5 for the six lines of the first row, 4 for five, 3 for four, 5
// for six and 9 for ten. FindRandomLine checks the choice against the array counts, not against
// this value.
constexpr stRandomTable kRandom[] = {
    {{4, 5, {20, 20, 20, 20, 20}}, {Lines(k100A), Lines(k100T), Lines(k100H), Lines(k100C)}},
    {{4, 4, {20, 20, 20, 20, 20}}, {Lines(k101A), Lines(k101T), Lines(k101H), Lines(k101C)}},
    // The checkpoint's voice waits for its jingle, except Tsubaki's.
    {{4, 3, {90, 90, 20, 90, 90}}, {Lines(k102A), Lines(k102T), Lines(k102H), Lines(k102C)}},
    {{3, 5, {20, 20, 20, 20, 20}}, {Lines(k103A), Lines(k103T), Lines(k103H), Lines(k103C)}},
    {{3, 9, {20, 20, 20, 20, 20}}, {Lines(k104A), Lines(k104T), Lines(k104H), Lines(k104C)}},
};
// Stops the build unless there is exactly one row for every id from FIRST_RANDOM_MESSAGE to
// LAST_RANDOM_MESSAGE. Widening the range without adding a row, or adding a row without widening
// it, therefore cannot leave a lookup reading past kRandom.
static_assert(std::size(kRandom) == LAST_RANDOM_MESSAGE - FIRST_RANDOM_MESSAGE + 1);

}  // namespace

// Negative ids, and ids at or past SCRIPTED_MESSAGES, give null; any other id maps straight to its
// slot, e.g. 13 to the one-line climb script.
const stMessageScript* FindMessageScript(int id) {
    if (id < 0 || id >= SCRIPTED_MESSAGES) return nullptr;
    return &kScripts[id];
}

// Both ends are inclusive: FIRST_RANDOM_MESSAGE and LAST_RANDOM_MESSAGE are themselves random
// messages.
bool IsRandomMessage(int id) { return id >= FIRST_RANDOM_MESSAGE && id <= LAST_RANDOM_MESSAGE; }

// The id becomes a row index by subtracting FIRST_RANDOM_MESSAGE, so the first random id reads row
// 0 and an id outside the range gives null.
const stRandomMessage* FindRandomMessage(int id) {
    return IsRandomMessage(id) ? &kRandom[id - FIRST_RANDOM_MESSAGE].message : nullptr;
}

// Returns null in three cases: an id outside the random range, a face outside 1 to 4 (faces 5 and
// 7 have no random lines), or a choice outside that speaker's own count. Example: the third random
// message with face 3 and choice 1 reads k102H[1], while choice 4 there is null because the list
// has four entries.
const stRandomLine* FindRandomLine(int id, int face, int choice) {
    if (!IsRandomMessage(id) || face < 1 || face > 4) return nullptr;
    const stSpeakerLines& s = kRandom[id - FIRST_RANDOM_MESSAGE].speakers[face - 1];
    if (choice < 0 || choice >= s.count) return nullptr;
    return &s.lines[choice];
}
