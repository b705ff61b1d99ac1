<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk">
<context>
    <name>StopText</name>
    <message>
        <source>This item is past its use-by date. Please hand it to a member of staff.</source>
        <translation>Термін придатності цього товару минув. Будь ласка, передайте його працівнику магазину.</translation>
    </message>
    <message>
        <source>This item is past its best-before date. Please hand it to a member of staff.</source>
        <translation>Дата «найкраще до» цього товару минула. Будь ласка, передайте його працівнику магазину.</translation>
    </message>
    <message>
        <source>This item cannot be sold. Please hand it to a member of staff.</source>
        <translation>Цей товар не можна продати. Будь ласка, передайте його працівнику магазину.</translation>
    </message>
</context>
<context>
    <name>TDayEnd</name>
    <message>
        <source>Database Maintenance in progress</source>
        <translation>Триває обслуговування бази даних</translation>
    </message>
</context>
<context>
    <name>TFmMain</name>
    <message>
        <source>&amp;Hear Receipt</source>
        <translation>&amp;Прослухати чек</translation>
    </message>
</context>
<context>
    <name>TKioskInShop</name>
    <message>
        <source>A member of staff is on the way</source>
        <translation>Працівник магазину вже йде до вас</translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Так</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Ні</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
</context>
<context>
    <name>TPaymentResult</name>
    <message>
        <source>Checking Payment</source>
        <translation>Перевірка оплати</translation>
    </message>
    <message>
        <source>We are checking your payment. Please wait.</source>
        <translation>Перевіряємо вашу оплату. Зачекайте, будь ласка.</translation>
    </message>
    <message>
        <source>Payment Success</source>
        <translation>Оплата успішна</translation>
    </message>
    <message>
        <source>Thank you for your purchase</source>
        <translation>Дякуємо за покупку</translation>
    </message>
    <message>
        <source>Part Payment</source>
        <translation>Часткова оплата</translation>
    </message>
    <message>
        <source>Your card was charged %1. %2 is still to pay.</source>
        <translation>З вашої картки списано %1. Залишилося сплатити %2.</translation>
    </message>
    <message>
        <source>%1 is still to pay.</source>
        <translation>Залишилося сплатити %1.</translation>
    </message>
    <message>
        <source>Could not connect to pay terminal</source>
        <translation>Немає зв’язку з платіжним терміналом</translation>
    </message>
    <message>
        <source>Invalid Card Detected</source>
        <translation>Недійсна картка</translation>
    </message>
    <message>
        <source>Card Not Authorised</source>
        <translation>Картку не авторизовано</translation>
    </message>
    <message>
        <source>Card Declined</source>
        <translation>Картку відхилено</translation>
    </message>
    <message>
        <source>Transaction Cancelled</source>
        <translation>Операцію скасовано</translation>
    </message>
    <message>
        <source>Card is Invalid</source>
        <translation>Картка недійсна</translation>
    </message>
    <message>
        <source>Unknwon Card Issue</source>
        <translation>Невідома проблема з карткою</translation>
    </message>
    <message>
        <source>Thank you for your purchase<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Do you wish to print a receipt?</source>
        <translation>Дякуємо за покупку<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Бажаєте надрукувати чек?</translation>
    </message>
    <message>
        <source>Sorry, we could not complete your payment. Please ask a member of staff.</source>
        <translation>На жаль, не вдалося завершити оплату. Зверніться, будь ласка, до працівника магазину.</translation>
    </message>
    <message>
        <source>Payment terminal unavailable</source>
        <translation>Платіжний термінал недоступний</translation>
    </message>
    <message>
        <source>Card payments unavailable</source>
        <translation>Оплата карткою недоступна</translation>
    </message>
</context>
<context>
    <name>TPinPadSimulator</name>
    <message>
        <source>Card inserted</source>
        <translation>Картку вставлено</translation>
    </message>
    <message>
        <source>Enter your PIN</source>
        <translation>Введіть PIN-код</translation>
    </message>
    <message>
        <source>PIN OK</source>
        <translation>PIN прийнято</translation>
    </message>
    <message>
        <source>Authorising, please wait</source>
        <translation>Авторизація, зачекайте</translation>
    </message>
    <message>
        <source>Please remove your card</source>
        <translation>Будь ласка, вийміть картку</translation>
    </message>
    <message>
        <source>Present card</source>
        <translation>Прикладіть картку</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Немає термінала</translation>
    </message>
    <message>
        <source>TOTAL %1</source>
        <translation>РАЗОМ %1</translation>
    </message>
    <message>
        <source>APPROVED</source>
        <translation>СХВАЛЕНО</translation>
    </message>
    <message>
        <source>NOT APPROVED</source>
        <translation>НЕ СХВАЛЕНО</translation>
    </message>
    <message>
        <source>CANCELLED</source>
        <translation>СКАСОВАНО</translation>
    </message>
</context>
<context>
    <name>TPinPadWindow</name>
    <message>
        <source>Virtual PIN pad</source>
        <translation>Віртуальний PIN-пад</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Схвалити</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Відхилити</translation>
    </message>
    <message>
        <source>Remove card</source>
        <translation>Вийняти картку</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Немає термінала</translation>
    </message>
</context>
<context>
    <name>TPrinterState</name>
    <message>
        <source>The receipt printer is out of paper. Please ask a member of staff for your receipt.</source>
        <translation>У принтері чеків закінчився папір. Будь ласка, попросіть чек у працівника магазину.</translation>
    </message>
    <message>
        <source>The receipt printer cannot print (%1). Please ask a member of staff for your receipt.</source>
        <translation>Принтер чеків не може друкувати (%1). Будь ласка, попросіть чек у працівника магазину.</translation>
    </message>
</context>
<context>
    <name>TReceipt</name>
    <message>
        <source>TOTAL</source>
        <translation>РАЗОМ</translation>
    </message>
    <message>
        <source>Paid By Card</source>
        <translation>Сплачено карткою</translation>
    </message>
    <message>
        <source>Thank you for calling</source>
        <translation>Дякуємо, що завітали</translation>
    </message>
    <message>
        <source>CARD PAYMENT - CUSTOMER COPY</source>
        <translation>ОПЛАТА КАРТКОЮ - КОПІЯ КЛІЄНТА</translation>
    </message>
    <message>
        <source>SUB-TOTAL</source>
        <translation>ПРОМІЖНА СУМА</translation>
    </message>
    <message>
        <source>PROMOTIONAL DISCOUNTS</source>
        <translation>ЗНИЖКИ ЗА АКЦІЯМИ</translation>
    </message>
    <message>
        <source>VAT No. %1</source>
        <translation>Номер ПДВ %1</translation>
    </message>
    <message>
        <source>Transaction No. %1</source>
        <translation>Операція № %1</translation>
    </message>
    <message>
        <source>Your receipt</source>
        <translation>Ваш чек</translation>
    </message>
    <message>
        <source> at </source>
        <translation> по </translation>
    </message>
    <message>
        <source>Total %1</source>
        <translation>Разом %1</translation>
    </message>
    <message>
        <source>Paid by card %1</source>
        <translation>Сплачено карткою %1</translation>
    </message>
</context>
<context>
    <name>TSaleOnScreen</name>
    <message>
        <source>%1, quantity %2, %3.</source>
        <translation>%1, кількість %2, %3.</translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n item.</source>
        <translation>
            <numerusform>Проміжна сума %1, %n товар.</numerusform>
            <numerusform>Проміжна сума %1, %n товари.</numerusform>
            <numerusform>Проміжна сума %1, %n товарів.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n items.</source>
        <translation>
            <numerusform>Проміжна сума %1, %n товар.</numerusform>
            <numerusform>Проміжна сума %1, %n товари.</numerusform>
            <numerusform>Проміжна сума %1, %n товарів.</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount due %1.</source>
        <translation>До сплати %1.</translation>
    </message>
</context>
<context>
    <name>TScannedProduct</name>
    <message>
        <source>%1 @ %2 each</source>
        <translation>%1 @ %2 за штуку</translation>
    </message>
    <message>
        <source>%1 kg @ %2/kg</source>
        <translation>%1 кг @ %2/кг</translation>
    </message>
</context>
<context>
    <name>TScreenSpeech</name>
    <message>
        <source>list</source>
        <translation>список</translation>
    </message>
    <message>
        <source>button</source>
        <translation>кнопка</translation>
    </message>
    <message>
        <source>Speech on. Tab and the arrow keys move between the keys, Enter chooses, Escape goes back. F4 repeats, F5 pauses, F1 calls for assistance.</source>
        <translation>Озвучення ввімкнено. Tab і клавіші зі стрілками переходять між кнопками, Enter вибирає, Escape повертає назад. F4 повторює, F5 ставить на паузу, F1 викликає допомогу.</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>недоступно</translation>
    </message>
    <message>
        <source>selected</source>
        <translation>вибрано</translation>
    </message>
    <message>
        <source>Buttons: %1</source>
        <translation>Кнопки: %1</translation>
    </message>
</context>
<context>
    <name>TfmCCPayment</name>
    <message>
        <source>Please follow the instructions on the PIN pad</source>
        <translation>Будь ласка, виконуйте вказівки на платіжному терміналі</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Допомога</translation>
    </message>
</context>
<context>
    <name>TfmGetQuantity</name>
    <message>
        <source>How many do you have?</source>
        <translation>Скільки у вас штук?</translation>
    </message>
    <message>
        <source>Please enter a number up to %1</source>
        <translation>Будь ласка, введіть число до %1</translation>
    </message>
    <message>
        <source>Quantity Needed</source>
        <translation>Вкажіть кількість</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Quantity %1</source>
        <translation>Кількість %1</translation>
    </message>
</context>
<context>
    <name>TfmInfoBox</name>
    <message>
        <source>Please wait for Assistance</source>
        <translation>Будь ласка, чекайте на допомогу</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
    </message>
    <message>
        <source>Controlled Product</source>
        <translation>Товар з обмеженнями</translation>
    </message>
    <message>
        <source>Only %1 product(s) allowed per sale<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Цього товару дозволено не більше %1 на покупку<byte value="xd"/>
<byte value="xd"/>
Будь ласка, відкладіть його і продовжуйте сканування</translation>
    </message>
    <message>
        <source>Time Restricted Product</source>
        <translation>Товар з обмеженням за часом</translation>
    </message>
    <message>
        <source>This product cannot be sold at this time<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Цей товар зараз не можна продати<byte value="xd"/>
<byte value="xd"/>
Будь ласка, відкладіть його і продовжуйте сканування</translation>
    </message>
    <message>
        <source>Item Stopped</source>
        <translation>Не для продажу</translation>
    </message>
    <message>
        <source>Over %1&apos;s only</source>
        <translation>Вікове обмеження: %1+</translation>
    </message>
    <message>
        <source>Please wait, help is coming</source>
        <translation>Зачекайте, допомога вже йде</translation>
    </message>
    <message>
        <source>Help is on its way</source>
        <translation>Допомога вже йде</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Допомога</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Так</translation>
    </message>
</context>
<context>
    <name>TfmLanguage</name>
    <message>
        <source>Language</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
</context>
<context>
    <name>TfraBottomBar</name>
    <message>
        <source>Assistance</source>
        <translation>Допомога</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>Озвучення</translation>
    </message>
    <message>
        <source>Large Text</source>
        <translation>Збільшити</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Пошук</translation>
    </message>
    <message>
        <source>Top-Ups</source>
        <translation>Поповнення</translation>
    </message>
</context>
<context>
    <name>TfraDefault</name>
    <message>
        <source>Scan a product or use the buttons below</source>
        <translation>Відскануйте товар або натисніть кнопку</translation>
    </message>
    <message>
        <source>Barcode Not Found</source>
        <translation>Штрихкод не знайдено</translation>
    </message>
</context>
<context>
    <name>TfraKeyboard</name>
    <message>
        <source>Space</source>
        <translation>Пробіл</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Стерти</translation>
    </message>
</context>
<context>
    <name>TfraPayment</name>
    <message>
        <source>Choose how to pay</source>
        <translation>Виберіть спосіб оплати</translation>
    </message>
    <message>
        <source>Select Method of Payment</source>
        <translation>Виберіть спосіб оплати</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Готівка</translation>
    </message>
    <message>
        <source>Chip &amp;&amp; Pin</source>
        <translation>Картка і PIN</translation>
    </message>
    <message>
        <source>Cancel
Payment</source>
        <translation>Скасувати
оплату</translation>
    </message>
</context>
<context>
    <name>TfraSearch</name>
    <message>
        <source>Find a product: choose a group and then a product, or type the product&apos;s name</source>
        <translation>Пошук товару: виберіть групу, а потім товар, або введіть назву товару</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Результати пошуку</translation>
    </message>
    <message>
        <source>Search text</source>
        <translation>Текст для пошуку</translation>
    </message>
</context>
<context>
    <name>TfraTopup</name>
    <message>
        <source>Mobile top-ups: choose your network</source>
        <translation>Поповнення мобільного: виберіть оператора</translation>
    </message>
    <message>
        <source>Cancel
Top-Up</source>
        <translation>Скасувати
поповнення</translation>
    </message>
    <message>
        <source>Please confirm that the details below are correct</source>
        <translation>Будь ласка, підтвердьте, що дані нижче правильні</translation>
    </message>
    <message>
        <source>Provider:</source>
        <translation>Оператор:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Сума:</translation>
    </message>
    <message>
        <source>Confirm top-up</source>
        <translation>Підтвердити поповнення</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>   Select Top-Up Provider</source>
        <translation>   Виберіть оператора</translation>
    </message>
    <message>
        <source>   Select Denomination</source>
        <translation>   Виберіть суму</translation>
    </message>
    <message>
        <source>   Confirm Voucher</source>
        <translation>   Підтвердіть ваучер</translation>
    </message>
    <message>
        <source>Sorry, this top-up is not available</source>
        <translation>На жаль, це поповнення недоступне</translation>
    </message>
</context>
<context>
    <name>TfraTransaction</name>
    <message>
        <source>Your shopping</source>
        <translation>Ваші покупки</translation>
    </message>
    <message>
        <source>Sub-Total</source>
        <translation>Разом</translation>
    </message>
    <message>
        <source>DUE %1</source>
        <translation>СПЛАТА %1</translation>
    </message>
    <message>
        <source>Finish &amp;&amp; Pay</source>
        <translation>Оплатити</translation>
    </message>
</context>
</TS>
