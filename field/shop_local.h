// What the shop scene's files share: the texts of its windows (Big5; each
// line's comment shows the text), the working texts beside the context, and
// the counters' openers, input handlers and draws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "field/shop.h"

inline constexpr char kShopTextService[] =
    "\xBB\xDD\xADn\xA4\xB0\xBB\xF2\xBC\xCB\xAA\xBA\xAA"
    "A\xB0\xC8\xA1H";                                          // 需要什麼樣的服務？
inline constexpr char kShopTextBuy[] = "\xC1\xCA  \xB6R";      // 購  買
inline constexpr char kShopTextSell[] = "\xBD\xE6  \xB1\xBC";  // 賣  掉
inline constexpr char kShopTextQuit[] = "\xA8\xFA  \xAE\xF8";  // 取  消
inline constexpr char kShopTextWhatToBuy[] = "\xB7Q\xB6R\xA8\xC7\xA4\xB0\xBB\xF2\xA9O\xA1H";  // 想買些什麼呢？
inline constexpr char kShopTextOne[] = "\xA2\xB0\xAD\xD3";                                    // １個
inline constexpr char kShopTextFive[] = "\xA2\xB4\xAD\xD3";                                   // ５個
inline constexpr char kShopTextTen[] = "\xA2\xB0\xA2\xAF\xAD\xD3";                            // １０個
inline constexpr char kShopTextNone[] = "\xA4\xA3\xB6R";                                      // 不買
inline constexpr char kShopTextDecline[] =
    "%s\n\xA4\xA3\xB7Q\xC1\xCA\xB6R\xA4"
    "F\xB6\xDC\xA1H";  // %s\n不想購買了嗎？
inline constexpr char kShopTextNoMoney[] =
    "@4\xA9p\xA9\xD2\xB1"
    "a\xAA\xBA\xBF\xFA\xA4\xA3\xB0\xF7\xB0\xDA\xA1I\xA1I";  // @4妳所帶的錢不夠啊！！
inline constexpr char kShopTextTotal[] =
    "%s\n\xA4@\xA6@\xBB\xDD\xADn\xAA\xF7%d\xA1"
    "A\xB3o\xBC\xCB\xA5i\xA5H\xB6\xDC\xA1H";  // %s\n一共需要金%d，這樣可以嗎？
inline constexpr char kShopTextTooMany[] =
    "@6\xA9p\xA8\xAD\xA4W\xAA\xBA\xB9"
    "D\xA8\xE3\xA4\xD3\xA6h\xA4"
    "F\xA1I\xA1I";  // @6妳身上的道具太多了！！
inline constexpr char kShopTextWhatToSell[] = "\xB7Q\xBD\xE6\xB1\xBC\xA4\xB0\xBB\xF2\xA9O\xA1H";  // 想賣掉什麼呢？
inline constexpr char kShopTextSellAsk[] =
    "%s\n\xB3o\xA4@\xBC\xCB\xA5i\xBD\xE6\xAA\xF7%d\xA1"
    "A\xB7Q\xBD\xE6\xB6\xDC\xA1H";  // %s\n這一樣可賣金%d，想賣嗎？
inline constexpr char kShopTextNothingToSell[] =
    "@6\xA9p\xA8\xAD\xA4W\xA8S\xA6\xB3\xA5i\xBD\xE6\xAA\xBA\xAA"
    "F\xA6\xE8\xA1I\xA1I";  // @6妳身上沒有可賣的東西！！
inline constexpr char kShopTextPoints[] =
    "\xA5\xD8\xAB"
    "e\xB6\xB0\xC2I\xA8\xE9\xB2\xD6\xBFn\xA8\xEC@6%d@7\xC2I\xA1"
    "C";  // 目前集點券累積到@6%d@7點。
inline constexpr char kShopTextPointsAsk[] =
    "\xA5\xD8\xAB"
    "e\xB6\xB0\xC2I\xA8\xE9\xB2\xD6\xBFn\xA8\xEC@6%d@7\xC2I\xA4"
    "F\xA1"
    "C\n\xB7Q\xA5\xE6\xB4\xAB\xA4\xB0\xBB\xF2\xB0\xD3\xAB~\xB6\xDC\xA1H";  // 目前集點券累積到@6%d@7點了。\n想交換什麼商品嗎？
inline constexpr char kShopTextPrizes[] =
    "10\xAD\xD3    \xA7L\xC2\xB3\xA4Y\n20\xAD\xD3    \xB8U\xAF\xE0\xC3\xC4\n30\xAD\xD3    "
    "\xB8U\xAA\xAB\xA4\xA7\xAE\xDA\n50\xAD\xD3    \xAF\xAB\xA4\xA7\xAD\xBB";  // 10個    兵糧丸\n20個    萬能藥\n30個
                                                                              // 萬物之根\n50個    神之香
inline constexpr char kShopTextWhatToTrade[] =
    "\xB7Q\xAE\xB3\xA4\xB0\xBB\xF2\xA8\xD3\xA5\xE6\xB4\xAB\xA9O\xA1H";  // 想拿什麼來交換呢？
inline constexpr char kShopTextTradeMoney[] =
    "\xA5i\xA5H\xB4\xAB\xA8\xEC@6\xA2\xB1\xA2\xAF\xA2\xAF\xAA\xF7@7\xA1"
    "C\n\xADn\xB4\xAB\xB6\xDC\xA1H";  // 可以換到@6２００金@7。\n要換嗎？
inline constexpr char kShopTextTradeItem[] =
    "\xA5i\xA5H\xB4\xAB\xA8\xEC@6%s@7\xA1"
    "C\n\xADn\xB4\xAB\xB6\xDC\xA1H";  // 可以換到@6%s@7。\n要換嗎？
inline constexpr char kShopTextNothingToTrade[] =
    "@6\xA9p\xA8\xAD\xA4W\xA8S\xA6\xB3\xA5i\xA5\xE6\xB4\xAB\xAA\xBA\xAA"
    "F\xA6\xE8\xA4"
    "F\xA1I\xA1I";  // @6妳身上沒有可交換的東西了！！
inline constexpr char kShopTextNoRoom[] =
    "  @6\xA9p\xA8\xAD\xA4W\xAA\xBA\xB9"
    "D\xA8\xE3\xA4\xD3\xA6h\xA4"
    "F\xA1I\xA1I";                                                             //   @6妳身上的道具太多了！！
inline constexpr char kShopTextOwned[] = "\xAB\xF9\xA6\xB3\xBC\xC6      %2d";  // 持有數      %2d
inline constexpr char kShopFormatRow[] = "%-16s \xAA\xF7 %5d";                 // %-16s 金 %5d
inline constexpr char kShopFormatBuyHeader[] = "%-18s      \xAA\xF7%6d";       // %-18s      金%6d
inline constexpr char kShopFormatSellHeader[] = "%-16s        \xAA\xF7%6d";    // %-16s        金%6d

constexpr int SHOP_HEADER_TEXT = 64;
extern char gShopHeader[SHOP_HEADER_TEXT];
extern char gShopMessage[SHOP_MESSAGE_TEXT];
extern char gShopRowText[SHOP_LIST_ROWS][SHOP_ROW_TEXT];
extern const char* gShopRowPtr[SHOP_LIST_ROWS];
extern uint8_t gShopRowIcon[SHOP_LIST_ROWS];
extern uint32_t gShopRowColour[SHOP_LIST_ROWS];

// GDI colour values of the rows.
constexpr uint32_t kShopWhite = 0xFFFFFF;
constexpr uint32_t kShopGrey = 0x808080;

// printf into dst (cap bytes with the terminator), cut before the first
// character that does not fit whole: a Big5 pair is never split.
void ShopFormat(char* dst, size_t cap, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Cancel: a fresh press of the cancel key or a right click. Confirm in a
// message: a fresh press of the confirm key or a left click.
bool ShopCancelPressed();
bool ShopConfirmPressed();
// Cancel in a list or a yes/no: releases the lists, plays sound 1 and goes on
// to next (the list before, or out of the scene). True when it was pressed.
bool ShopCancelTo(void (*next)());
// Releases the second list, or both.
void ShopFreeSubList();
void ShopFreeLists();
// The selected row of a list, -1 for no list or a cursor outside its rows.
int ShopSelectedRow(const WinList* list);
// The id behind the selected row of the main list, -1 for none.
int ShopSelectedId();
// A list of the first n row texts with their icons and, when colours is set,
// their colours. With n = 0 the list still shows its window.
WinList* ShopMakeList(int n, int width, int height, bool colours);
// Item slots of Items and SpareEquip holding the id.
int ShopOwnedCount(int id);

// Openers: each releases the list it replaces and sets its State.
void ShopOpenMainMenu();
void ShopEndVisit();  // the stamp card for rows 80-119, else the scene leaves
void ShopOpenBuyList();
void ShopOpenSellList();
void ShopOpenStampCard();
void ShopOpenExchange();

// Input handlers of the States.
void ShopMenuInput();
void ShopBuyInput();
void ShopQuantityInput();
void ShopTooManyInput();
void ShopSellInput();
void ShopSellAskInput();
void ShopNothingToSellInput();
void ShopStampInput();
void ShopExchangeInput();
void ShopExchangeAskInput();
void ShopExchangeMessageInput();

// Buys up to n units of the item, one at a time while the money lasts: the
// units bought. A unit that does not fit sets State 20 and ends the purchase.
int ShopBuyUnits(int id, int n);
// The lottery ticket's chance after one unit: register 3 := 1 on a draw below
// 16 of 256 with no ticket held and room among the valuables.
void ShopLotteryChance();
// min(50, stored points + Spent / 200).
int ShopStampPoints(int stored, uint32_t spent);
// The prize of a points total: items 2, 19, 6, 6, 10 by tens; -1 below 10.
int ShopStampPrize(int points);

// Draws of the counters into gScreenBuf.
void ShopDrawTrade();
void ShopDrawStamp();
void ShopDrawExchange();
